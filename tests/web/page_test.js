// korvane.html in Debian's chromium, headless, opened from file:// with
// every other request refused and counted: the forms, the double-clicks,
// documents in and out, printing, the pictures, the PDF files and a
// schedule with its package, each held to what the native program makes of
// the same input.
// The page's numbers and titles are held to what the module's core says.
//   node page_test.js KORVANE.html KORVANE MODULE
"use strict";

const fs = require("fs");
const path = require("path");
const { spawnSync } = require("child_process");
const { Chromium } = require("./chromium.js");
const { loadKorvane } = require("../../web/loader.js");
const { temporaryFolder, runNative, PDF_TIME, qpdfProblem } = require("./test_support.js");

const [pagePath, korvanePath, modulePath] = process.argv.slice(2).map((p) => path.resolve(p));
const pageUrl = "file://" + pagePath;

const checks = [];
function check(name, ok, detail = "") {
  checks.push({ name, ok: Boolean(ok) });
  console.log((ok ? "ok   " : "FAIL ") + name + (ok || !detail ? "" : ": " + detail));
}

// The result lines of a native sheet, as the page's live region says them.
function nativeResultLines(folder, args) {
  const run = runNative(korvanePath, ["--export", "expected.svg", ...args], folder);
  if (run.status !== 0) throw new Error("korvane --export: " + run.stderr);
  const svg = fs.readFileSync(path.join(folder, "expected.svg"), "utf8");
  const lines = [...svg.matchAll(/>(Use [^<]*)<\/text>/g)].map((m) => m[1].replace(/^Use\s+/, "Use \u03c6 ").replace(/\s+/g, " "));
  return lines.join(" ");
}

// Words with their boxes, as poppler reads a PDF.
function pdfWords(file) {
  const run = spawnSync("pdftotext", ["-bbox", file, "-"], { encoding: "utf8" });
  if (run.status !== 0) throw new Error("pdftotext: " + run.stderr);
  return [...run.stdout.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    (m) => ({ x: Number(m[1]), y: Number(m[2]), height: Number(m[3]) - Number(m[2]),
              text: m[4].replace(/&amp;/g, "&").replace(/&quot;/g, '"').replace(/&apos;/g, "'") }));
}

// A panel's summary line made from the native program's results row, as
// the summary page writes it (the numbers rounded as printf does).
function summaryLine(results, mark) {
  const row = results.split("\r\n").find((line) => line.startsWith(mark + ",")).split(",");
  const [a, b, tp, k, nu] = row.slice(2, 7).map(Number);
  const [area, singleD, singleT, pairD, pairT] = row.slice(8, 13).map(Number);
  return [mark, a.toFixed(1), b.toFixed(1), tp.toFixed(3), k.toFixed(2), nu.toFixed(2), area.toFixed(2),
    singleD.toFixed(0) + " x " + singleT.toFixed(3), pairD.toFixed(0) + " x " + pairT.toFixed(3)].join("|");
}

function pngSize(bytes) {
  const signature = bytes.subarray(0, 8).toString("latin1") === "\x89PNG\r\n\x1a\n";
  return signature ? [bytes.readUInt32BE(16), bytes.readUInt32BE(20)] : null;
}

class Downloads {
  constructor(browser, folder) {
    this.browser = browser;
    this.folder = folder;
  }
  async start() {
    await this.browser.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: this.folder, eventsEnabled: true });
  }
  // What the next download saves: its name as offered, and its bytes. Both
  // events are listened for before the action: a small file's end can come
  // in the same read from the browser as its beginning.
  async next(action) {
    const begun = this.browser.event("Browser.downloadWillBegin");
    const ended = this.browser.event("Browser.downloadProgress", undefined, (p) => p.state !== "inProgress");
    await action();
    const { guid, suggestedFilename } = await begun;
    const progress = await ended;
    if (progress.guid !== guid) throw new Error("another download ended before " + suggestedFilename);
    if (progress.state !== "completed") throw new Error("the download of " + suggestedFilename + " " + progress.state);
    return { name: suggestedFilename, bytes: fs.readFileSync(path.join(this.folder, guid)) };
  }
}

async function openFormAndWait(page, command) {
  await page.evaluate(`document.querySelector('.toolbar [data-command="${command}"]').click()`);
  await page.waitFor("document.getElementById('form-dialog').open");
}

// Fills the form's field for control id, as a user does: focus, select
// all, then the text pasted in, or typed a key at a time.
async function fill(page, id, text, byKeys = false) {
  await page.evaluate(`(() => { const f = document.querySelector('#form-client input[data-control="${id}"]'); f.focus(); f.select(); })()`);
  if (byKeys) await page.typeKeys(text);
  else await page.type(text);
}

async function sheetPoint(page, x, y) {
  return page.evaluate(`(() => { const r = document.querySelector('#sheet svg').getBoundingClientRect();
    return [r.left + ${x} * r.width / 8000, r.top + ${y} * r.height / 11000]; })()`);
}

// Nothing in the file points outside it: every address is data: or made
// by the page itself.
function outsideReferences(html) {
  const addresses = [...html.matchAll(/\b(?:src|href|action)\s*=\s*["']([^"']*)["']|url\(\s*["']?([^"')]*)/g)].map((m) => m[1] || m[2]);
  return addresses.filter((a) => !/^(data:|blob:|#|$)/.test(a));
}

// The page's clock, for the PDF files' date: the tests' one time, in UTC,
// as the native program takes it from SOURCE_DATE_EPOCH.
const FIX_CLOCK = `(() => { Date.now = () => ${PDF_TIME * 1000}; Date.prototype.getTimezoneOffset = () => 0; })()`;

function nativePdf(folder, name, args) {
  const run = runNative(korvanePath, args, folder, { SOURCE_DATE_EPOCH: String(PDF_TIME) });
  if (run.status !== 0) throw new Error("korvane " + args.join(" ") + ": " + run.stderr);
  return fs.readFileSync(path.join(folder, name));
}

// A schedule of panels with a mark and a level, as the page test drops them.
function scheduleText(rows) {
  return "mark,level,side_a,side_b,thickness,correction,poisson,engineer\r\n" +
    Array.from({ length: rows }, (_, i) => `SP-${i},L${i % 7},${5 + (i % 40)},${3 + ((i * 7) % 30)},0.${(i % 9) + 1},0.8,0.3,`).join("\r\n") + "\r\n,,,,,,,\r\n";
}

async function main() {
  // The core, asked apart from the page: its numbers, and the frame's title
  // of a document by name (none for an untitled one).
  const coreModule = await loadKorvane(fs.readFileSync(modulePath));
  const core = coreModule.page();
  const frameTitle = (name) => {
    coreModule.restore({ document: "", title: name || "", named: Boolean(name), modified: false });
    return coreModule.frameTitle();
  };
  const outside = outsideReferences(fs.readFileSync(pagePath, "utf8"));
  check("the page points at nothing outside itself", outside.length === 0, outside.join(", "));
  check("the page is at most 1.5 MB", fs.statSync(pagePath).size <= 1.5e6, fs.statSync(pagePath).size + " bytes");
  const folder = temporaryFolder("korvane-page");
  const downloads = path.join(folder, "downloads");
  fs.mkdirSync(downloads);
  const browser = await Chromium.launch(folder);
  try {
    const page = await browser.newPage(pageUrl);
    const saved = new Downloads(browser, downloads);
    await saved.start();
    await page.send("Page.setInterceptFileChooserDialog", { enabled: true });

    await page.navigate(pageUrl);
    await page.waitFor("document.body.dataset.ready === 'true' || document.body.dataset.failed");
    check("the page starts from file://", await page.evaluate("document.body.dataset.ready === 'true'"),
      await page.evaluate("document.body.dataset.failed"));
    const live = () => page.evaluate("document.getElementById('results-live').textContent.trim()");
    check("the package commands wait for a schedule, where the arrow keys still find them",
      await page.evaluate(`["package", "package-summary"].every((c) =>
        document.querySelector('.popup [data-command="' + c + '"]').getAttribute("aria-disabled") === "true")`));
    check("the result lines are in the live region", (await live()) === nativeResultLines(folder, []), await live());

    // Plate Input: type a value, press Enter.
    await openFormAndWait(page, "plate");
    check("the Plate Input form takes its caption from the dialog", (await page.evaluate("document.getElementById('form-caption').textContent")) === "Plate Input");
    check("its first tab stop has the focus, as in the window", (await page.evaluate("document.activeElement.textContent")) === "OK");
    await fill(page, 1006, "12");
    const drawn = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.key("Enter");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${drawn}'`);
    check("Enter is OK: the form closes", !(await page.evaluate("document.getElementById('form-dialog').open")));
    check("the live region says the new result lines", (await live()) === nativeResultLines(folder, ["--side-a", "12"]), await live());
    check("a changed plate value marks the document modified", (await page.evaluate("document.getElementById('title').textContent")) === frameTitle() + " (modified)");

    // The number rule and its message.
    await openFormAndWait(page, "plate");
    await fill(page, 1008, "3/8");
    await page.key("Enter");
    await page.waitFor("document.getElementById('message-dialog').open");
    check("a value that does not read gives the window's message", (await page.evaluate("document.getElementById('message-text').textContent")) === "Please enter a number.");
    await page.key("Enter");
    await page.waitFor("!document.getElementById('message-dialog').open");
    check("the field that failed has the focus again, selected", await page.evaluate(
      "document.activeElement.dataset.control === '1008' && document.activeElement.selectionStart === 0 && document.activeElement.selectionEnd === 3"));
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    check("Escape is Cancel", (await live()) === nativeResultLines(folder, ["--side-a", "12"]));

    // Double-clicks on the sheet open what the window's hit test says.
    const [ix, iy] = await sheetPoint(page, 1500, 2300);
    await page.doubleClick(ix, iy);
    await page.waitFor("document.getElementById('form-dialog').open");
    check("a double-click on the input rows opens Plate Input", (await page.evaluate("document.getElementById('form-dialog').dataset.dialog")) === String(core.dialogs.plateInput));
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    const [tx, ty] = await sheetPoint(page, 3000, 800);
    await page.doubleClick(tx, ty);
    await page.waitFor("document.getElementById('form-dialog').open");
    check("a double-click on the title block opens Project Information", (await page.evaluate("document.getElementById('form-dialog').dataset.dialog")) === String(core.dialogs.projectInfo));

    // Project Information: a limit stops typing; the company lines are only shown.
    check("the company lines take no keyboard focus", await page.evaluate(
      "[...document.querySelectorAll('#form-client input[readonly]')].length === 2 && [...document.querySelectorAll('#form-client input[readonly]')].every((i) => i.tabIndex === -1)"));
    const engineer = "document.querySelector('#form-client input[data-control=\"1047\"]').value";
    await fill(page, 1047, "Engineer with a long name", true);
    check("typing stops at the engineer's 14 characters", (await page.evaluate(engineer)) === "Engineer with ", await page.evaluate(engineer));
    await fill(page, 1047, "Zoë Ångström-Ørsted");
    check("a longer text pasted in is refused whole", (await page.evaluate(engineer)) === "Engineer with ", await page.evaluate(engineer));
    await fill(page, 1047, "Zoë Ångström");
    await fill(page, 1044, "Zoë & Söhne <Bau>");
    const before = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.key("Enter");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${before}'`);
    check("the sheet shows the new client", await page.evaluate("[...document.querySelectorAll('#sheet text')].some((t) => t.textContent === 'Zoë & Söhne <Bau>')"));

    // Save: a download named as the document, in the document format.
    const firstSave = await saved.next(() => page.key("s", { ctrl: true }));
    check("Save downloads Untitled.kvn", firstSave.name === "Untitled.kvn", firstSave.name);
    fs.writeFileSync(path.join(folder, "saved.kvn"), firstSave.bytes);
    const svgAfterSave = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"svg\"]').click()"));
    const native = runNative(korvanePath, ["--export", "native.svg", "saved.kvn"], folder);
    check("the saved document draws, in the native program, the page's sheet byte for byte",
      native.status === 0 && fs.readFileSync(path.join(folder, "native.svg")).equals(svgAfterSave.bytes), native.stderr);
    check("Download SVG is named as the document", svgAfterSave.name === "Untitled.svg", svgAfterSave.name);

    // Open, through the picker, a document of the native format.
    fs.writeFileSync(path.join(folder, "panel.kvn"), JSON.stringify({ format: "korvane-document", version: 1,
      plate: { side_a: 30, side_b: 12, thickness: 0.5, correction: 0.8, poisson: 0.3 },
      project: { client: "Acme Steel", project: "Level 3", task: "Bay 4", project_no: "77", engineer: "K. Ito" } }));
    const chooser = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"open\"]').click()");
    const { backendNodeId } = await chooser;
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "panel.kvn")], backendNodeId });
    await page.waitFor(`document.title === ${JSON.stringify(frameTitle("panel.kvn"))}`);
    const svgOfOpened = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"svg\"]').click()"));
    runNative(korvanePath, ["--export", "panel.svg", "panel.kvn"], folder);
    check("an opened document's sheet is the native program's byte for byte", fs.readFileSync(path.join(folder, "panel.svg")).equals(svgOfOpened.bytes));
    check("its result lines are in the live region", (await live()) === nativeResultLines(folder, ["panel.kvn"]));

    // Download PDF from the keyboard: Alt+F, down to it, Enter.
    await page.evaluate(FIX_CLOCK);
    const sheetPdf = await saved.next(async () => {
      await page.evaluate("document.querySelector('.toolbar [data-command=\"plate\"]').focus()");
      await page.key("f", { alt: true, code: "KeyF" });
      for (let i = 0; i < 20 && (await page.evaluate("document.activeElement.dataset.command")) !== "pdf"; i++) await page.key("ArrowDown");
      await page.key("Enter");
    });
    check("Download PDF is the native program's sheet.pdf byte for byte",
      sheetPdf.bytes.equals(nativePdf(folder, "panel.pdf", ["--export", "panel.pdf", "panel.kvn"])), sheetPdf.bytes.length + " bytes");
    check("Download PDF is named as the document", sheetPdf.name === "panel.pdf", sheetPdf.name);

    // About Korvane names every face the page shows and its PDF files embed,
    // with the full text of each one's licence.
    await openFormAndWait(page, "about");
    const notice = await page.evaluate("document.querySelector('#form-dialog details pre').textContent");
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    const shown = await page.evaluate("[...document.fonts].map((face) => face.family.replace(/\"/g, ''))");
    fs.writeFileSync(path.join(folder, "sheet.pdf"), sheetPdf.bytes);
    const embedded = [...spawnSync("pdffonts", [path.join(folder, "sheet.pdf")], { encoding: "utf8" }).stdout
      .matchAll(/^[A-Z]{6}\+(\S+)/gm)].map((m) => m[1]);
    const named = (family) => notice.split("\n").some((line) => line.replace(/ /g, "").startsWith(family.replace(/ /g, "") + ":"));
    check("the faces' notice names every face the page shows and its PDF embeds",
      shown.length === 3 && embedded.length === 3 && [...shown, ...embedded].every(named), JSON.stringify([shown, embedded]));
    check("and carries the text of each one's licence",
      /SIL OPEN FONT LICENSE Version 1\.1/.test(notice) && /GUST Font License/.test(notice) &&
      /This work may be distributed and\/or modified/.test(notice), notice.slice(0, 400));

    // A file that is not a document: the window's message, and nothing changes.
    fs.writeFileSync(path.join(folder, "notes.kvn"), "not a document");
    const chooser2 = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"open\"]').click()");
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "notes.kvn")], backendNodeId: (await chooser2).backendNodeId });
    await page.waitFor("document.getElementById('message-dialog').open");
    check("a file that is not a document is refused with the window's message",
      (await page.evaluate("document.getElementById('message-text').textContent")) === 'Could not open "notes.kvn": it is not a Korvane document (not JSON).');
    await page.key("Enter");
    check("and the open document stays", (await page.evaluate("document.title")) === frameTitle("panel.kvn"));

    // Print: one US Letter page, placed as the desktop's PDF places it.
    const pdf = await page.send("Page.printToPDF", { preferCSSPageSize: true, printBackground: true });
    fs.writeFileSync(path.join(folder, "page.pdf"), Buffer.from(pdf.data, "base64"));
    runNative(korvanePath, ["--export", "desktop.pdf", "panel.kvn"], folder);
    const info = spawnSync("pdfinfo", [path.join(folder, "page.pdf")], { encoding: "utf8" }).stdout;
    check("printing gives one US Letter page", /Pages:\s+1\n/.test(info) && /Page size:\s+612 x 792 pts/.test(info), info);
    const printed = pdfWords(path.join(folder, "page.pdf"));
    const desktop = pdfWords(path.join(folder, "desktop.pdf"));
    // Reading order depends on fractions of a point: compare by word and place.
    const byPlace = (a, b) => (a.text < b.text ? -1 : a.text > b.text ? 1 : a.y - b.y || a.x - b.x);
    printed.sort(byPlace);
    desktop.sort(byPlace);
    const sameText = printed.map((w) => w.text).join(" ") === desktop.map((w) => w.text).join(" ");
    check("the printed text is the desktop PDF's", sameText && printed.length > 50,
      printed.map((w) => w.text).join(" ") + " | " + desktop.map((w) => w.text).join(" "));
    // A word's box is as high as its font says; the two PDFs embed the
    // script face differently, so its words are held by their left edge.
    const offsets = sameText ? printed.map((w, i) => {
      const d = desktop[i];
      return Math.max(Math.abs(w.x - d.x), Math.abs(w.height - d.height) <= 1 ? Math.abs(w.y - d.y) : 0);
    }) : [Infinity];
    const worst = offsets.indexOf(Math.max(...offsets));
    check("every word stands within a point of the desktop PDF's", Math.max(...offsets) <= 1,
      "off by " + Math.max(...offsets).toFixed(2) + " pt: " + JSON.stringify(printed[worst]) + " " + JSON.stringify(desktop[worst]));

    // Download PNG: the 8 x 11 inch page at 96 dpi.
    const png = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"png\"]').click()"));
    const size = pngSize(png.bytes);
    check("Download PNG gives the page at 96 dpi", png.name === "panel.png" && size && size[0] === core.png.width && size[1] === core.png.height, png.name + " " + size);

    // A schedule dropped on the page: the native program's results.
    fs.writeFileSync(path.join(folder, "panels.csv"), scheduleText(3000));
    runNative(korvanePath, ["--batch", "panels.csv", "--results", "results.csv"], folder);
    const [dx, dy] = await sheetPoint(page, 4000, 5000);
    const dragData = { items: [], files: [path.join(folder, "panels.csv")], dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"]) await page.send("Input.dispatchDragEvent", { type, x: dx, y: dy, data: dragData });
    await page.waitFor("document.getElementById('schedule').dataset.state === 'done' || document.getElementById('schedule').dataset.state === 'error'");
    check("the dropped schedule runs to its end", (await page.evaluate("document.getElementById('schedule').dataset.state")) === "done");
    check("the page notes the rows of empty cells as the command line does",
      (await page.evaluate("document.getElementById('schedule').dataset.note")) === "panels.csv line 3002: skipped a row whose cells are all empty");
    const results = await saved.next(() => page.evaluate("document.getElementById('schedule-download').click()"));
    check("the results download is the native program's byte for byte", results.bytes.equals(fs.readFileSync(path.join(folder, "results.csv"))));
    await page.waitFor("document.getElementById('schedule').dataset.summaryFirst === '0'");
    check("the summary shows its first page of lines", (await page.evaluate("document.querySelectorAll('#summary-table tbody tr').length")) === core.summaryLinesPerPage &&
      (await page.evaluate("document.getElementById('summary-page').textContent")) === "Summary 1 of " + Math.ceil(3000 / core.summaryLinesPerPage));
    await page.evaluate("document.getElementById('summary-next').click()");
    await page.waitFor(`document.getElementById('schedule').dataset.summaryFirst === '${core.summaryLinesPerPage}'`);
    check("its next page starts at the 41st panel, as the package's summary writes it",
      (await page.evaluate("[...document.querySelectorAll('#summary-table tbody tr:first-child > *')].map((c) => c.textContent).join('|')")) ===
      summaryLine(fs.readFileSync(path.join(folder, "results.csv"), "utf8"), "SP-" + core.summaryLinesPerPage));

    // The package with its summary, offered beside the results.
    check("once the schedule is read the package commands are there",
      await page.evaluate(`["package", "package-summary"].every((c) =>
        document.querySelector('.popup [data-command="' + c + '"]').getAttribute("aria-disabled") === "false" &&
        !document.querySelector('#schedule [data-command="' + c + '"]').hidden)`));
    const withSummary = await saved.next(() => page.evaluate("document.querySelector('#schedule [data-command=\"package-summary\"]').click()"));
    check("the package with its summary is the native program's byte for byte",
      withSummary.bytes.equals(nativePdf(folder, "package.pdf", ["--batch", "panels.csv", "--export", "package.pdf", "--summary", "--quiet"])),
      withSummary.name + ", " + withSummary.bytes.length + " bytes");

    // A big schedule's package, from the menu: the worker's module hands
    // the bytes out as it writes them, and its memory hardly grows.
    fs.writeFileSync(path.join(folder, "big.csv"), scheduleText(20000));
    const chooserBig = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"schedule\"]').click()");
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "big.csv")], backendNodeId: (await chooserBig).backendNodeId });
    await page.waitFor("document.getElementById('schedule').dataset.state === 'done' && document.getElementById('schedule-status').textContent.startsWith('big.csv')");
    const memoryRead = Number(await page.evaluate("document.getElementById('schedule').dataset.moduleMemory"));
    const big = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"package\"]').click()"));
    await page.waitFor("document.getElementById('schedule').dataset.package === 'done'");
    const nativeBig = nativePdf(folder, "big.pdf", ["--batch", "big.csv", "--export", "big.pdf", "--quiet"]);
    check("a big schedule's package is the native program's byte for byte", big.bytes.equals(nativeBig),
      big.name + ", " + big.bytes.length + " bytes, native " + nativeBig.length);
    check("it is named as the schedule", big.name === "big-package.pdf", big.name);
    const memoryGrown = Number(await page.evaluate("document.getElementById('schedule').dataset.moduleMemory")) - memoryRead;
    check("its worker's module memory grew by less than a fifth of the package", memoryRead > 0 && memoryGrown < nativeBig.length / 5,
      memoryGrown + " bytes for " + nativeBig.length);

    // A bad schedule: the desktop's message with its line.
    fs.writeFileSync(path.join(folder, "bad.csv"), "mark,side_a,side_b,thickness,correction,poisson\nA,10,20,3/8,0.8,0.3\n");
    const bad = runNative(korvanePath, ["--batch", "bad.csv", "--results", "bad-results.csv"], folder);
    const chooser3 = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"schedule\"]').click()");
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "bad.csv")], backendNodeId: (await chooser3).backendNodeId });
    await page.waitFor("document.getElementById('message-dialog').open");
    check("a bad schedule gives the desktop's message with its line",
      "korvane: " + (await page.evaluate("document.getElementById('message-text').textContent")) + "\n" === bad.stderr, bad.stderr);
    await page.key("Enter");

    // The keyboard reaches the menus.
    await page.evaluate("document.getElementById('menu-input').focus()");
    await page.key("ArrowDown");
    check("the Input menu opens from the keyboard", (await page.evaluate("document.activeElement.dataset.command")) === "plate");
    await page.key("ArrowDown");
    await page.key("Enter");
    await page.waitFor("document.getElementById('form-dialog').open");
    check("and Input Project Info opens its form", (await page.evaluate("document.getElementById('form-dialog').dataset.dialog")) === String(core.dialogs.projectInfo));
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    check("Cancel gives the focus back to the menu it came from", (await page.evaluate("document.activeElement.id")) === "menu-input",
      await page.evaluate("document.activeElement.outerHTML.slice(0, 80)"));

    // Alt and a menu's letter by the key's place, whatever the layout types
    // there (a Mac's Option, Greek, Cyrillic), and a Latin letter as typed.
    const layouts = [
      { name: "a Mac's Option+F", key: "\u0192", code: "KeyF", menu: "menu-file" },
      { name: "Greek Alt+\u03b9 (the I key)", key: "\u03b9", code: "KeyI", menu: "menu-input" },
      { name: "Cyrillic Alt+\u0440 (the H key)", key: "\u0440", code: "KeyH", menu: "menu-help" },
      { name: "Dvorak Alt+F (the Y key)", key: "f", code: "KeyY", menu: "menu-file" },
    ];
    for (const layout of layouts) {
      await page.evaluate("document.querySelector('.toolbar [data-command=\"plate\"]').focus()");
      await page.key(layout.key, { alt: true, code: layout.code });
      check(layout.name + " opens its menu",
        (await page.evaluate(`document.getElementById('${layout.menu}').getAttribute('aria-expanded')`)) === "true" &&
        (await page.evaluate(`document.activeElement.closest('.popup') === document.getElementById('${layout.menu}').nextElementSibling`)));
      await page.key("Escape");
    }

    // A form opened from a menu gives the focus back to where the reader
    // was before the menu, after OK and after Cancel.
    for (const [how, closeKey] of [["OK", "Enter"], ["Cancel", "Escape"]]) {
      await page.evaluate("document.querySelector('.toolbar [data-command=\"plate\"]').focus()");
      await page.key("\u03b9", { alt: true, code: "KeyI" });
      await page.key("Enter");
      await page.waitFor("document.getElementById('form-dialog').open");
      await page.key(closeKey);
      await page.waitFor("!document.getElementById('form-dialog').open");
      check("after " + how + " the focus is back where it was before the menu",
        await page.evaluate("document.activeElement === document.querySelector('.toolbar [data-command=\"plate\"]')"),
        await page.evaluate("document.activeElement.outerHTML.slice(0, 80)"));
    }

    // A schedule worker that dies: the page says it failed, and the open
    // document stays as it was.
    const titleBefore = await page.evaluate("document.title");
    const resultsBefore = await live();
    await page.evaluate(`(() => {
      const Real = window.Worker;
      window.Worker = class extends Real {
        constructor(url, options) {
          super(URL.createObjectURL(new Blob(["self.onmessage = () => { throw new Error('out of memory'); };"])), options);
          window.Worker = Real;
        }
      };
    })()`);
    const chooser4 = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"schedule\"]').click()");
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "panels.csv")], backendNodeId: (await chooser4).backendNodeId });
    await page.waitFor("document.getElementById('schedule').dataset.state === 'error'");
    check("a worker that dies leaves the page saying the schedule failed, not running",
      (await page.evaluate("document.getElementById('schedule-status').textContent")).startsWith("The schedule panels.csv could not be run: ") &&
      (await page.evaluate("document.getElementById('message-text').textContent")).includes("out of memory"),
      await page.evaluate("document.getElementById('schedule-status').textContent"));
    await page.key("Enter");
    await page.waitFor("!document.getElementById('message-dialog').open");
    check("and the open document stays", (await page.evaluate("document.title")) === titleBefore && (await live()) === resultsBefore);

    // Input, Metric Units from the keyboard: the sheet in metres and
    // millimetres, Plate Input with m and mm, and back to the same results.
    const usLines = await live();
    const metricUnits = "document.querySelector('.popup [data-command=\"metric\"]').getAttribute('aria-checked')";
    check("Metric Units starts unchecked", (await page.evaluate(metricUnits)) === "false");
    await page.evaluate("document.getElementById('menu-input').focus()");
    await page.key("ArrowDown");
    await page.key("ArrowDown");
    await page.key("ArrowDown");
    check("the keyboard reaches Metric Units", (await page.evaluate("document.activeElement.dataset.command")) === "metric");
    const usDrawn = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.key("Enter");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${usDrawn}'`);
    check("Metric Units is checked once chosen", (await page.evaluate(metricUnits)) === "true");
    check("the live region says the results in mm", / mm for a single diagonal, or /.test(await live()), await live());
    const metricLines = await live();
    await openFormAndWait(page, "plate");
    const unitOf = (id) => page.evaluate(`(() => { const f = document.querySelector('#form-client input[data-control="${id}"]');
      return f.getAttribute('aria-labelledby').split(' ').map((l) => document.getElementById(l).textContent).join(' '); })()`);
    check("Plate Input names its fields with m and mm",
      (await unitOf(1006)) === "Plate Panel Side 1, a= m" && (await unitOf(1008)) === "Plate Thickness, tp= mm", await unitOf(1006));
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    const metricDrawn = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.evaluate("document.querySelector('.popup [data-command=\"metric\"]').click()");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${metricDrawn}'`);
    check("and back in US units the results are as they were", (await page.evaluate(metricUnits)) === "false" && (await live()) === usLines,
      await live());

    // Metric units in Plate Input, from the keyboard: Tab after the fields,
    // Space converts them as the menu does and back, Enter is one edit,
    // Escape none. The plate is 30 ft x 12 ft x 0.5 in here: 9.144 m,
    // 3.6576 m and 12.7 mm.
    const fieldTexts = "[1006, 1007, 1008].map((id) => document.querySelector(`#form-client input[data-control=\"${id}\"]`).value).join(' ')";
    const metricBox = "document.querySelector('#form-client input[data-control=\"1013\"]')";
    const cases = [
      { name: "US to metric", checked: true, texts: "9.144 3.6576 12.7", side: "Plate Panel Side 1, a= m", thickness: "Plate Thickness, tp= mm" },
      { name: "and back", checked: false, texts: "30 12 0.5", side: "Plate Panel Side 1, a= feet", thickness: "Plate Thickness, tp= Inches" },
      { name: "metric again", checked: true, texts: "9.144 3.6576 12.7", side: "Plate Panel Side 1, a= m", thickness: "Plate Thickness, tp= mm" },
    ];
    await openFormAndWait(page, "plate");
    await page.evaluate("document.querySelector('#form-client input[data-control=\"1012\"]').focus()");
    await page.key("Tab");
    check("Tab goes from the last field to Metric units", (await page.evaluate(`document.activeElement === ${metricBox}`)) === true);
    for (const c of cases) {
      const before = await page.evaluate(fieldTexts);
      await page.key(" ", { code: "Space" });
      await page.waitFor(`${fieldTexts} !== '${before}'`);
      check(`Plate Input's Metric units: ${c.name}`,
        (await page.evaluate(`${metricBox}.checked`)) === c.checked && (await page.evaluate(fieldTexts)) === c.texts &&
        (await unitOf(1006)) === c.side && (await unitOf(1008)) === c.thickness,
        `${await page.evaluate(fieldTexts)} / ${await unitOf(1006)} / ${await unitOf(1008)}`);
    }
    const boxDrawn = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.key("Enter");
    await page.waitFor("!document.getElementById('form-dialog').open");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${boxDrawn}'`);
    check("OK with Metric units makes the document metric, as the menu does",
      (await page.evaluate(metricUnits)) === "true" && (await live()) === metricLines, await live());
    await openFormAndWait(page, "plate");
    check("Plate Input opens on a metric document with Metric units checked", (await page.evaluate(`${metricBox}.checked`)) === true);
    await page.evaluate(`${metricBox}.focus()`);
    await page.key(" ", { code: "Space" });
    await page.waitFor(`${fieldTexts} === '30 12 0.5'`);
    await page.key("Escape");
    await page.waitFor("!document.getElementById('form-dialog').open");
    check("Escape after clearing Metric units leaves the document metric", (await page.evaluate(metricUnits)) === "true");
    const boxMetricDrawn = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.evaluate("document.querySelector('.popup [data-command=\"metric\"]').click()");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${boxMetricDrawn}'`);
    check("and the menu switches it back to the same US results", (await page.evaluate(metricUnits)) === "false" && (await live()) === usLines,
      await live());

    // Leaving the page with changes asks first; the last document comes
    // back with the page.
    const leaving = page.event("Page.javascriptDialogOpening");
    const loaded = page.event("Page.loadEventFired");
    const navigated = page.send("Page.navigate", { url: pageUrl });
    check("leaving the page with unsaved changes asks first", (await leaving).type === "beforeunload");
    await page.send("Page.handleJavaScriptDialog", { accept: true });
    await navigated;
    await loaded;
    await page.waitFor("document.body.dataset.ready === 'true'");
    check("the last document comes back when the page opens again",
      (await page.evaluate("document.title")) === frameTitle("panel.kvn") && (await live()) === nativeResultLines(folder, ["panel.kvn"]));

    // New asks before it drops changes (Project Information counts as one).
    check("the document is modified after Project Information", (await page.evaluate("document.getElementById('title').textContent")).endsWith("(modified)"));
    await page.evaluate("document.querySelector('.popup [data-command=\"new\"]').click()");
    await page.waitFor("document.getElementById('message-dialog').open");
    check("New asks to save the changes", (await page.evaluate("document.getElementById('message-text').textContent")) === "Save changes to panel.kvn?");
    await page.key("Escape");
    await page.waitFor("!document.getElementById('message-dialog').open");
    check("Cancel keeps the document", (await page.evaluate("document.title")) === frameTitle("panel.kvn"));

    // A document dropped on the page asks first too; No opens it.
    fs.writeFileSync(path.join(folder, "other.kvn"), JSON.stringify({ format: "korvane-document", version: 1,
      plate: { side_a: 8, side_b: 16, thickness: 0.25, correction: 0.8, poisson: 0.3 },
      project: { client: "Other", project: "P", task: "T", project_no: "2", engineer: "E" } }));
    const dropped = { items: [], files: [path.join(folder, "other.kvn")], dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"]) await page.send("Input.dispatchDragEvent", { type, x: dx, y: dy, data: dropped });
    await page.waitFor("document.getElementById('message-dialog').open");
    check("Open by a drop asks to save the changes first", (await page.evaluate("document.getElementById('message-text').textContent")) === "Save changes to panel.kvn?");
    await page.evaluate("document.querySelectorAll('#message-buttons button')[1].click()");
    await page.waitFor(`document.title === ${JSON.stringify(frameTitle("other.kvn"))}`);
    check("No drops them and opens the dropped document", (await live()) === nativeResultLines(folder, ["other.kvn"]));

    // Hostile texts: a form's text with control characters, a lone
    // surrogate (the page's encoder makes it U+FFFD, as node makes it for
    // the native program) and characters no face has; then a document with
    // 10,000 characters. Each PDF is the native program's and valid.
    await page.evaluate(FIX_CLOCK);
    const hostileClient = "\u0007\u001b\ud800\u202e東😀\u0085x\u200d";
    await openFormAndWait(page, "project");
    await page.evaluate(`document.querySelector('#form-client input[data-control="${1044}"]').value = ${JSON.stringify(hostileClient)}`);
    const drawnBefore = await page.evaluate("document.body.dataset.sheetDrawn");
    await page.key("Enter");
    await page.waitFor(`document.body.dataset.sheetDrawn !== '${drawnBefore}'`);
    const hostileForm = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"pdf\"]').click()"));
    fs.writeFileSync(path.join(folder, "hostile-form.pdf"), hostileForm.bytes);
    check("a form's hostile text gives the native program's PDF",
      hostileForm.bytes.equals(nativePdf(folder, "native-form.pdf", ["--export", "native-form.pdf", "other.kvn", "--client", hostileClient])));
    check("which qpdf finds nothing wrong with", !qpdfProblem(path.join(folder, "hostile-form.pdf")), qpdfProblem(path.join(folder, "hostile-form.pdf")));

    // A NUL in a field is a character like any other: OK takes it.
    await openFormAndWait(page, "project");
    await page.evaluate(`document.querySelector('#form-client input[data-control="${1044}"]').value = "a\u0000b"`);
    await page.key("Enter");
    await page.waitFor("!document.getElementById('form-dialog').open || document.getElementById('message-dialog').open");
    check("a NUL in a field: OK closes the form, and the text is kept",
      !(await page.evaluate("document.getElementById('message-dialog').open")) &&
      (await page.evaluate("[...document.querySelectorAll('#sheet text')].some((t) => t.textContent.includes('a\u0000b') || t.textContent.includes('a b'))")));

    const longText = Array.from({ length: 10000 }, (_, i) => Array.from("aΩφ東😀\u0301한é ")[i % 9]).join("");
    fs.writeFileSync(path.join(folder, "hostile.kvn"), JSON.stringify({ format: "korvane-document", version: 1,
      plate: { side_a: 10, side_b: 20, thickness: 0.375, correction: 0.8, poisson: 0.3 },
      project: { client: "\u0000\u0001\t\n\r\u007f", project: longText, task: "\ufffe\uffff", project_no: "\u{10FFFD}", engineer: "😀".repeat(40) } }));
    const chooserHostile = page.event("Page.fileChooserOpened");
    await page.evaluate("document.querySelector('.toolbar [data-command=\"open\"]').click()");
    await page.waitFor("document.getElementById('message-dialog').open");
    await page.evaluate("document.querySelectorAll('#message-buttons button')[1].click()");
    await page.send("DOM.setFileInputFiles", { files: [path.join(folder, "hostile.kvn")], backendNodeId: (await chooserHostile).backendNodeId });
    await page.waitFor(`document.title === ${JSON.stringify(frameTitle("hostile.kvn"))}`);
    const hostileDocument = await saved.next(() => page.evaluate("document.querySelector('.popup [data-command=\"pdf\"]').click()"));
    fs.writeFileSync(path.join(folder, "hostile-document.pdf"), hostileDocument.bytes);
    check("a document of 10,000 characters, control characters and characters no face has gives the native program's PDF",
      hostileDocument.bytes.equals(nativePdf(folder, "native-hostile.pdf", ["--export", "native-hostile.pdf", "hostile.kvn"])));
    check("which qpdf finds nothing wrong with", !qpdfProblem(path.join(folder, "hostile-document.pdf")),
      qpdfProblem(path.join(folder, "hostile-document.pdf")));

    check("no network request of any kind", page.refused.length === 0, page.refused.join(", "));
    check("no error in the page", page.errors.length === 0 && page.consoleErrors.length === 0,
      JSON.stringify(page.errors).slice(0, 500) + page.consoleErrors.join("; "));
  } finally {
    await browser.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  const failed = checks.filter((c) => !c.ok).length;
  console.log(checks.length + " checks, " + failed + " failed; requests refused: 0 expected");
  if (failed > 0) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
