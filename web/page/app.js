// The page: Korvane's window in a browser. The sheet is the core's own SVG,
// the forms are the dialogs' templates, and every number, message and file
// comes from the core in the module; this script only shows them and
// passes on what the user does.
"use strict";

(function () {
  const STORAGE_KEY = "korvane.document";
  const SCHEDULE_STEP_ROWS = 2000;
  // Rows a step of the package: its bytes, a few hundred kilobytes, are all
  // of it the module holds at a time.
  const PACKAGE_STEP_ROWS = 100;

  const $ = (id) => document.getElementById(id);
  const decoder = new TextDecoder("utf-8");
  let korvane = null;
  // The dialogs' numbers, limits and sizes, as the core has them.
  let core = null;
  let compiledModule = null;
  let svgBytes = null;
  let svgText = "";
  let busy = false;

  // --- The module --------------------------------------------------------

  function base64Bytes(text) {
    const binary = atob(text.replace(/\s+/g, ""));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The module travels gzip-packed inside the page.
  async function moduleBytes() {
    const packed = base64Bytes($("korvane-module").textContent);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The user's day, as noon UTC: the module's clock knows no time zone.
  function sheetSeconds() {
    const now = new Date();
    return Date.UTC(now.getFullYear(), now.getMonth(), now.getDate(), 12) / 1000;
  }

  // A PDF's clock: now, and the page's time zone for the title block's day
  // (minutes east of UTC), which the module cannot know.
  function pdfClock() {
    return { seconds: Date.now() / 1000, offset: -new Date().getTimezoneOffset() };
  }

  // --- The sheet ---------------------------------------------------------

  function baseName() {
    const title = korvane.title();
    const dot = title.lastIndexOf(".");
    return dot > 0 ? title.slice(0, dot) : title;
  }

  function documentName() {
    return korvane.fileName();
  }

  function showTitle() {
    const title = korvane.frameTitle();
    document.title = title;
    $("title").textContent = title + (korvane.modified() ? " (modified)" : "");
  }

  // The two result lines as the sheet prints them, without the runs of
  // blanks that line up their columns.
  function resultLines() {
    return korvane.resultLines().map((line) => line.replace(/\s+/g, " ").trim());
  }

  function keep() {
    try {
      const kept = korvane.keep();
      if (kept) localStorage.setItem(STORAGE_KEY, JSON.stringify(kept));
    } catch (e) {
      // Storage may be off or full; the page works on without it.
    }
  }

  // The SVG writes one element a line, in drawing order. Where the new
  // sheet has the same lines but a few, only those elements are replaced:
  // the pictures and most texts stay as they are drawn.
  function showSheet(previousText) {
    const lines = svgText.split("\n");
    const before = previousText.split("\n");
    const svg = $("sheet").querySelector("svg");
    const elements = lines.length - 4;  // less the declaration, <svg>, </svg> and the end
    if (svg && before.length === lines.length && before[1] === lines[1] && svg.children.length === elements) {
      const holder = document.createElementNS("http://www.w3.org/2000/svg", "svg");
      for (let i = 2; i < lines.length - 2; i++) {
        if (lines[i] === before[i]) continue;
        holder.innerHTML = lines[i];
        svg.children[i - 2].replaceWith(holder.firstElementChild);
      }
      return;
    }
    $("sheet").innerHTML = svgText.replace(/^<\?xml[^>]*>\s*/, "");
  }

  function render() {
    const previousText = svgText;
    svgBytes = korvane.sheetBytes(sheetSeconds());
    svgText = decoder.decode(svgBytes);
    showSheet(previousText);
    showTitle();
    for (const item of document.querySelectorAll('.popup [data-command="metric"]'))
      item.setAttribute("aria-checked", korvane.metric() ? "true" : "false");
    // Said after every edit, also one that leaves the results as they were:
    // a region whose text does not change says nothing, so the same lines
    // come with a blank after them every other time.
    const live = $("results-live");
    const lines = resultLines().join(" ");
    live.textContent = live.textContent === lines ? lines + "\u00a0" : lines;
    keep();
    document.body.dataset.sheetDrawn = String(Number(document.body.dataset.sheetDrawn || 0) + 1);
  }

  function download(bytes, name, type) {
    const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Which of the SVG's texts each of the page's faces draws: the core's
  // font-family for the sans serif, script and symbol face, in the order
  // make_page.py lists the faces it carries.
  function faceRules(svgFamilies) {
    const families = $("sheet-faces").dataset.families.split("|");
    return svgFamilies.map((svg, i) => `\ntext[font-family="${svg}"]{font-family:"${families[i]}",${svg};font-kerning:none;}`).join("");
  }

  // The SVG with the page's faces inside it, for an image that cannot see
  // the page's styles.
  function selfContainedSvg() {
    const faces = $("sheet-faces").textContent;
    const open = svgText.indexOf(">", svgText.indexOf("<svg")) + 1;
    return svgText.slice(0, open) + "\n<style>" + faces + "</style>" + svgText.slice(open);
  }

  // The 8 x 11 inch page at 96 dpi on white, as --export sheet.png draws it.
  async function sheetPng() {
    const url = URL.createObjectURL(new Blob([selfContainedSvg()], { type: "image/svg+xml" }));
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = core.png.width;
      canvas.height = core.png.height;
      const context = canvas.getContext("2d");
      context.fillStyle = "#ffffff";
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(image, 0, 0, canvas.width, canvas.height);
      return await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  function preparePrint() {
    $("print-page").innerHTML = svgText.replace(/^<\?xml[^>]*>\s*/, "");
  }

  // --- Message boxes -----------------------------------------------------

  // A message with buttons; resolves to the index of the one chosen, or to
  // the last (Cancel, or the only OK) on Escape.
  function messageBox(text, buttons = ["OK"]) {
    const dialog = $("message-dialog");
    $("message-text").textContent = text;
    const row = $("message-buttons");
    row.textContent = "";
    return new Promise((resolve) => {
      const finish = (index) => {
        dialog.close();
        resolve(index);
      };
      buttons.forEach((label, index) => {
        const button = document.createElement("button");
        button.type = "button";
        button.innerHTML = mnemonicHtml(korvane.mnemonic(label));
        button.addEventListener("click", () => finish(index));
        row.append(button);
      });
      dialog.oncancel = (event) => {
        event.preventDefault();
        finish(buttons.length - 1);
      };
      dialog.showModal();
      row.firstChild.focus();
    });
  }

  // "Save changes to Untitled?" before anything that would drop them.
  async function saveModified() {
    if (!korvane.modified()) return true;
    const answer = await messageBox(korvane.savePrompt(), ["&Yes", "&No", "Cancel"]);
    if (answer === 2) return false;
    if (answer === 0) return saveDocument();
    return true;
  }

  // --- Forms from the dialog templates -----------------------------------

  function escapeHtml(text) {
    return text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);
  }

  // A text as the core splits it around its mnemonic, which is underlined.
  function mnemonicHtml(shown) {
    return escapeHtml(shown.before) + (shown.key ? "<u>" + escapeHtml(shown.key) + "</u>" : "") + escapeHtml(shown.after);
  }

  // Builds dialog id from its template and shows it; resolves to true for
  // OK, false for Cancel.
  function openForm(id) {
    const layout = korvane.dialog(id);
    const dialog = $("form-dialog");
    const client = $("form-client");
    $("form-caption").textContent = layout.caption;
    client.textContent = "";
    client.style.width = layout.width + "px";
    client.style.height = layout.height + "px";
    client.style.fontSize = layout.fontPixels + "px";
    dialog.dataset.dialog = String(id);

    const labels = new Map();  // by the control's index
    const edits = [];
    const checkBoxes = [];
    let firstTabStop = null;
    let defaultButton = null;
    layout.controls.forEach((control, index) => {
      let element;
      if (control.kind === "label") {
        element = document.createElement("span");
        element.className = "text";
        element.innerHTML = control.noPrefix ? escapeHtml(control.text) : mnemonicHtml(control.shown);
        element.id = "form-label-" + index;
        labels.set(index, Object.assign({ element }, control));
      } else if (control.kind === "edit") {
        element = document.createElement("input");
        element.type = "text";
        element.spellcheck = false;
        element.autocomplete = "off";
        element.dataset.control = String(control.id);
        if (control.readOnly) {
          // Shown only: no keyboard focus, so nothing typed is lost unseen.
          element.readOnly = true;
          element.tabIndex = -1;
        }
        edits.push(Object.assign({ element }, control));
      } else if (control.kind === "checkBox") {
        element = document.createElement("label");
        element.className = "check";
        const box = document.createElement("input");
        box.type = "checkbox";
        box.checked = control.checked === true;
        box.dataset.control = String(control.id);
        if (control.shown.key) box.accessKey = control.shown.key.toLowerCase();
        const text = document.createElement("span");
        text.innerHTML = mnemonicHtml(control.shown);
        element.append(box, text);
        checkBoxes.push(box);
      } else if (control.kind === "icon") {
        element = document.createElement("img");
        element.className = "icon-picture";
        element.src = document.querySelector("link[rel=icon]").href;
        element.alt = "";
        element.width = 32;
        element.height = 32;
      } else {
        element = document.createElement("button");
        element.type = control.kind === "default" ? "submit" : "button";
        element.textContent = control.text;
        element.dataset.control = String(control.id);
        if (control.kind === "default") defaultButton = element;
      }
      element.style.left = control.x + "px";
      element.style.top = control.y + "px";
      if (control.kind !== "icon") {
        element.style.width = control.cx + "px";
        element.style.height = control.cy + "px";
      }
      if (!firstTabStop && control.tabStop && !control.readOnly && control.kind !== "label") firstTabStop = element;
      client.append(element);
    });

    // Each field is named by the label and unit the core finds for it.
    for (const field of layout.fields) {
      const edit = edits.find((e) => e.id === field.id);
      const label = field.label === null ? null : labels.get(field.label);
      const unit = field.unit === null ? null : labels.get(field.unit);
      const ids = [label, unit].filter(Boolean).map((l) => l.element.id);
      if (ids.length > 0) edit.element.setAttribute("aria-labelledby", ids.join(" "));
      if (label && !edit.readOnly) {
        const key = label.noPrefix ? "" : label.shown.key.toLowerCase();
        if (key) edit.element.accessKey = key;
        label.element.addEventListener("click", () => edit.element.focus());
      }
    }

    // The fields in the order the data exchange takes them, with the
    // document's values; a text may shrink from a longer one put in, never
    // grow past its limit.
    const fields = layout.fields.map((field) => {
      const edit = edits.find((e) => e.id === field.id);
      const input = edit.element;
      input.value = field.value;
      if (!field.number) {
        const ceiling = Math.max(field.maxChars, korvane.countCharacters(field.value));
        let accepted = input.value;
        input.addEventListener("input", () => {
          if (korvane.countCharacters(input.value) <= ceiling) {
            accepted = input.value;
            return;
          }
          const caret = input.selectionStart - (input.value.length - accepted.length);
          input.value = accepted;
          input.setSelectionRange(caret, caret);
        });
      }
      return { field, input };
    });

    return new Promise((resolve) => {
      const form = $("form");
      const returnTo = document.activeElement;
      const finish = (ok) => {
        form.onsubmit = null;
        dialog.oncancel = null;
        dialog.close();
        if (returnTo && returnTo !== document.body && returnTo.isConnected) returnTo.focus();
        resolve(ok);
      };
      const ok = async () => {
        if (fields.length === 0) return finish(true);
        const failure = korvane.dialogOk(id, fields.map((f) => f.input.value));
        if (!failure) return finish(true);
        await messageBox(failure.message);
        const input = fields[failure.index].input;
        input.focus();
        input.select();
      };
      const cancel = () => {
        korvane.dialogCancel(id);
        finish(false);
      };
      form.onsubmit = (event) => {
        event.preventDefault();
        ok();
      };
      // Metric units: the core converts the fields and gives the labels.
      for (const box of checkBoxes) {
        box.onchange = async () => {
          const result = korvane.dialogUnits(id, fields.map((f) => f.input.value), box.checked);
          if (result.values) {
            result.values.forEach((value, index) => (fields[index].input.value = value));
            for (const label of result.labels) labels.get(label.index).element.innerHTML = mnemonicHtml(label.shown);
            return;
          }
          box.checked = !box.checked;
          await messageBox(result.message);
          const input = result.index < fields.length ? fields[result.index].input : box;
          input.focus();
          if (input !== box) input.select();
        };
        // Enter is OK here as in the fields.
        box.onkeydown = (event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          form.requestSubmit();
        };
      }
      for (const button of client.querySelectorAll("button[type=button]")) button.addEventListener("click", cancel);
      dialog.oncancel = (event) => {
        event.preventDefault();
        cancel();
      };
      if (id === core.dialogs.about) {
        const notice = document.createElement("details");
        notice.innerHTML = "<summary>Faces</summary><pre></pre>";
        notice.querySelector("pre").textContent = $("face-notice").textContent.trim();
        client.after(notice);
        const removeNotice = () => notice.remove();
        dialog.addEventListener("close", removeNotice, { once: true });
      }
      dialog.showModal();
      (firstTabStop || defaultButton || dialog).focus();
    });
  }

  async function editForm(id) {
    const ok = await openForm(id);
    if (ok || korvane.dialog(id).editAfterCancel) render();
    return ok;
  }

  // A double-click on the sheet opens what the window's hit test says, on
  // the page units under the pointer.
  function onSheetDoubleClick(event) {
    // Where the pointer is on the sheet as it stands now: the page may have
    // scrolled while a form was open.
    const point = () => {
      const box = $("sheet").querySelector("svg").getBoundingClientRect();
      return [((event.clientX - box.left) * core.sheet.width) / box.width, ((event.clientY - box.top) * core.sheet.height) / box.height];
    };
    run(async () => {
      // Each asked once the form before it has closed, on the sheet drawn since.
      for (let id = 0; (id = korvane.editAt(...point(), id)); ) await editForm(id);
    });
  }

  // --- Documents ---------------------------------------------------------

  async function openDocumentFile(file) {
    // What the core refuses to open unread, plus a byte to know it is more.
    const bytes = new Uint8Array(await file.slice(0, core.maxDocumentBytes + 1).arrayBuffer());
    const error = korvane.open(bytes, file.name);
    if (error) {
      await messageBox(error);
      return false;
    }
    render();
    return true;
  }

  function saveDocument() {
    const name = documentName();
    const saved = korvane.save(name);
    if (saved.error) {
      messageBox(saved.error);
      return false;
    }
    download(saved.bytes, name, "application/json");
    showTitle();
    keep();
    return true;
  }

  // Shows the file picker; onFile runs with the file chosen, if one is.
  // Nothing waits for it: a picker closed without a choice may say
  // nothing at all.
  function pickFile(input, onFile) {
    input.value = "";
    input.onchange = () => {
      if (input.files[0]) onFile(input.files[0]);
    };
    input.click();
  }

  // --- Schedules ---------------------------------------------------------

  function workerSource() {
    return new Blob([$("worker-source").textContent], { type: "text/javascript" });
  }

  let scheduleWorker = null;
  // The schedule read whole, whose package the worker can make, and whether
  // it is making one.
  let scheduleName = "";
  let scheduleDoneText = "";
  let packaging = false;
  let packageStarted = 0;
  let summaryPanels = 0;
  let summaryPage = 0;

  function askSummaryPage(page) {
    const pages = Math.max(1, Math.ceil(summaryPanels / core.summaryLinesPerPage));
    summaryPage = Math.min(Math.max(page, 0), pages - 1);
    scheduleWorker.postMessage({ type: "summary", first: summaryPage * core.summaryLinesPerPage, count: core.summaryLinesPerPage });
  }

  function showSummaryPage(lines) {
    const pages = Math.max(1, Math.ceil(summaryPanels / core.summaryLinesPerPage));
    const table = $("summary-table");
    // The package's page number means nothing here; the rest is as the
    // summary page prints it.
    const cells = (line, first, other) =>
      line.slice(0, -1).map((t, i) => (i === 0 ? first : other).replace("%", escapeHtml(t))).join("");
    table.tHead.innerHTML = "<tr>" + cells(lines[0], '<th scope="col">%</th>', '<th scope="col">%</th>') + "</tr>";
    table.tBodies[0].innerHTML = lines.slice(1).map((line) => "<tr>" + cells(line, '<th scope="row">%</th>', "<td>%</td>") + "</tr>").join("");
    $("summary-page").textContent = "Summary " + (summaryPage + 1) + " of " + pages;
    $("summary-previous").disabled = summaryPage === 0;
    $("summary-next").disabled = summaryPage === pages - 1;
    $("schedule-summary").hidden = false;
  }

  // The commands on the schedule read last (the package) work once it is
  // read whole; until then their menu items say they are unavailable, and
  // stay where the arrow keys find them.
  function scheduleReady(ready) {
    for (const item of document.querySelectorAll("[data-schedule]")) {
      if (item.closest(".schedule")) item.hidden = !ready;
      else item.setAttribute("aria-disabled", String(!ready));
    }
  }

  function makePackage(summary) {
    if (!scheduleWorker || packaging || $("schedule").dataset.state !== "done") return;
    packaging = true;
    const section = $("schedule");
    section.dataset.package = "running";
    $("schedule-status").textContent = "Making the PDF package of " + scheduleName + "...";
    $("schedule-progress").value = 0;
    const { seconds, offset } = pdfClock();
    packageStarted = performance.now();
    scheduleWorker.postMessage({ type: "package", summary, seconds, offset, step: PACKAGE_STEP_ROWS });
  }

  function packageDone(message) {
    packaging = false;
    const section = $("schedule");
    $("schedule-progress").value = 1;
    $("schedule-status").textContent = scheduleDoneText;
    section.dataset.moduleMemory = String(message.memory);
    // For scripts/bench-web.
    section.dataset.packageMilliseconds = String(Math.round(performance.now() - packageStarted));
    section.dataset.package = "done";
    download(message.pdf, scheduleName.replace(/\.csv$/i, "") + (message.summary ? "-package-summary.pdf" : "-package.pdf"), "application/pdf");
  }

  function runSchedule(file) {
    packaging = false;
    scheduleName = file.name;
    scheduleReady(false);
    delete $("schedule").dataset.package;
    const section = $("schedule");
    section.hidden = false;
    $("schedule-heading").textContent = "Schedule " + file.name;
    $("schedule-download").hidden = true;
    $("schedule-summary").hidden = true;
    const status = $("schedule-status");
    const progress = $("schedule-progress");
    status.textContent = "Reading " + file.name + "...";
    progress.value = 0;
    progress.max = 1;
    if (scheduleWorker) scheduleWorker.terminate();
    const url = URL.createObjectURL(workerSource());
    const worker = new Worker(url);
    URL.revokeObjectURL(url);
    scheduleWorker = worker;
    const started = performance.now();
    delete section.dataset.note;
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === "error" || message.type === "package-error") {
        packaging = false;
        if (message.type === "package-error") {
          section.dataset.package = "error";
          status.textContent = scheduleDoneText;
          messageBox(message.message);
          return;
        }
        scheduleReady(false);
        status.textContent = message.message;
        progress.value = 0;
        section.dataset.state = "error";
        messageBox(message.message);
      } else if (message.type === "progress") {
        progress.value = message.progress;
        status.textContent = message.done + " panels done.";
      } else if (message.type === "done") {
        progress.value = 1;
        section.dataset.milliseconds = String(Math.round(performance.now() - started));
        section.dataset.note = message.note;
        // The worker's module memory, read with the package's after it.
        section.dataset.moduleMemory = String(message.memory);
        status.textContent = (message.note ? message.note + ". " : "") + message.panels + " panels done.";
        scheduleDoneText = status.textContent;
        scheduleReady(true);
        summaryPanels = message.panels;
        const name = file.name.replace(/\.csv$/i, "") + "-results.csv";
        const button = $("schedule-download");
        button.hidden = false;
        button.onclick = () => download(message.results, name, "text/csv");
        section.dataset.state = "done";
        askSummaryPage(0);
      } else if (message.type === "package-progress") {
        progress.value = message.progress;
      } else if (message.type === "package") {
        packageDone(message);
      } else if (message.type === "summary") {
        showSummaryPage(message.lines);
        section.dataset.summaryFirst = String(message.first);
      }
    };
    // A worker that dies (out of memory, a module it cannot run) says so;
    // the open document is the page's, and stays.
    const failed = (why) => {
      if (scheduleWorker !== worker) return;
      worker.terminate();
      scheduleWorker = null;
      packaging = false;
      scheduleReady(false);
      const text = "The schedule " + file.name + " could not be run: " + why + ".";
      status.textContent = text;
      progress.value = 0;
      section.dataset.state = "error";
      messageBox(text);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      failed(event.message || "its worker stopped");
    };
    worker.onmessageerror = () => failed("its worker's answer could not be read");
    section.dataset.state = "running";
    // A byte past the limit is enough for the core to refuse the schedule.
    file.slice(0, korvane.scheduleLimit() + 1).arrayBuffer().then((buffer) => {
      worker.postMessage({ type: "run", module: compiledModule, bytes: new Uint8Array(buffer), name: file.name, step: SCHEDULE_STEP_ROWS }, [buffer]);
    });
    section.scrollIntoView();
  }

  // --- Commands ----------------------------------------------------------

  const commands = {
    async new() {
      if (!(await saveModified())) return;
      korvane.newDocument();
      render();
    },
    async open() {
      if (!(await saveModified())) return;
      pickFile($("open-file"), (file) => run(() => openDocumentFile(file)));
    },
    save() {
      saveDocument();
    },
    print() {
      preparePrint();
      window.print();
    },
    svg() {
      download(svgBytes, baseName() + ".svg", "image/svg+xml");
    },
    async png() {
      download(await sheetPng(), baseName() + ".png", "image/png");
    },
    pdf() {
      const { seconds, offset } = pdfClock();
      download(korvane.sheetPdf(seconds, offset), baseName() + ".pdf", "application/pdf");
    },
    schedule() {
      pickFile($("schedule-file"), runSchedule);
    },
    package() {
      makePackage(false);
    },
    "package-summary"() {
      makePackage(true);
    },
    plate() {
      return editForm(core.dialogs.plateInput);
    },
    project() {
      return editForm(core.dialogs.projectInfo);
    },
    // The plate converted for display, as Input, Metric Units does in the window.
    async metric() {
      const refusal = korvane.switchUnits();
      if (refusal) await messageBox(refusal);
      else render();
    },
    about() {
      return openForm(core.dialogs.about);
    },
  };

  // Runs a command (by name) or a step, one at a time.
  async function run(command) {
    if (busy || !korvane) return;
    busy = true;
    try {
      await (typeof command === "function" ? command() : commands[command]());
    } finally {
      busy = false;
    }
  }

  // --- The menu bar ------------------------------------------------------

  // The letter or digit a key stands for on a US layout: "KeyF" is f.
  function placeLetter(code) {
    const match = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(code || "");
    return match ? (match[1] || match[2]).toLowerCase() : "";
  }

  // Where the focus was before a menu opened, to go back to when the menu's
  // command is done.
  let focusBeforeMenu = null;

  function closeMenus() {
    for (const top of document.querySelectorAll(".menubar > .menu > button")) {
      top.setAttribute("aria-expanded", "false");
      top.nextElementSibling.hidden = true;
    }
  }

  function openMenu(top, focusItem) {
    const active = document.activeElement;
    if (active && active !== document.body && !active.closest(".menubar")) focusBeforeMenu = active;
    closeMenus();
    top.setAttribute("aria-expanded", "true");
    const popup = top.nextElementSibling;
    popup.hidden = false;
    const items = popup.querySelectorAll("[role=menuitem], [role=menuitemcheckbox]");
    if (focusItem === "last") items[items.length - 1].focus();
    else if (focusItem) items[0].focus();
  }

  // The menu bar and the toolbar as the core describes them.
  function buildCommands(commands) {
    const element = (tag, properties, attributes = {}) => {
      const made = Object.assign(document.createElement(tag), properties);
      for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
      return made;
    };
    const bar = document.querySelector(".menubar");
    for (const menu of commands.menus) {
      const holder = element("div", { className: "menu" });
      holder.append(element("button", { type: "button", id: menu.id, innerHTML: mnemonicHtml(menu.shown) },
        { role: "menuitem", "aria-haspopup": "menu", "aria-expanded": "false" }));
      const popup = element("div", { className: "popup", hidden: true }, { role: "menu", "aria-labelledby": menu.id });
      for (const item of menu.items) {
        if (item.separator) {
          popup.append(element("hr"));
          continue;
        }
        const button = element("button", { type: "button", textContent: item.label },
          item.checkable ? { role: "menuitemcheckbox", "aria-checked": "false" } : { role: "menuitem" });
        button.dataset.command = item.command;
        if (item.key) button.append(element("kbd", { textContent: item.key }));
        popup.append(button);
        if (item.schedule) {
          // The schedule's own part of the page offers it too.
          button.dataset.schedule = "";
          button.setAttribute("aria-disabled", "true");
          const offer = element("button", { type: "button", textContent: item.label, hidden: true });
          offer.dataset.command = item.command;
          offer.dataset.schedule = "";
          offer.addEventListener("click", () => run(item.command));
          $("schedule-close").before(offer, " ");
        }
      }
      holder.append(popup);
      bar.append(holder);
    }
    const toolbar = document.querySelector(".toolbar");
    for (const slot of commands.toolbar) {
      if (slot.gap) {
        toolbar.append(element("span", { className: "gap" }));
        continue;
      }
      const button = element("button", { type: "button", title: slot.title }, { "aria-label": slot.label });
      button.dataset.command = slot.command;
      if (slot.image >= 0) button.append(element("i", { className: "icon" }, { style: "--icon:" + slot.image }));
      else button.textContent = slot.text;
      toolbar.append(button);
    }
  }

  function setUpMenus() {
    const tops = Array.from(document.querySelectorAll(".menubar > .menu > button"));
    tops.forEach((top, index) => {
      top.tabIndex = index === 0 ? 0 : -1;
      top.addEventListener("click", () => {
        if (top.getAttribute("aria-expanded") === "true") closeMenus();
        else openMenu(top, false);
      });
      top.addEventListener("keydown", (event) => {
        const move = (by) => {
          const next = tops[(index + by + tops.length) % tops.length];
          top.tabIndex = -1;
          next.tabIndex = 0;
          next.focus();
        };
        if (event.key === "ArrowRight") move(1);
        else if (event.key === "ArrowLeft") move(-1);
        else if (event.key === "ArrowDown" || event.key === "Enter" || event.key === " ") openMenu(top, true);
        else if (event.key === "ArrowUp") openMenu(top, "last");
        else return;
        event.preventDefault();
      });
      const popup = top.nextElementSibling;
      const items = Array.from(popup.querySelectorAll("[role=menuitem], [role=menuitemcheckbox]"));
      items.forEach((item, i) => {
        item.tabIndex = -1;
        item.addEventListener("click", () => {
          closeMenus();
          // The command starts from where the reader was, so that a form
          // it opens gives the focus back there, not to the page's top.
          const back = focusBeforeMenu && focusBeforeMenu.isConnected ? focusBeforeMenu : top;
          focusBeforeMenu = null;
          back.focus();
          run(item.dataset.command);
        });
        item.addEventListener("keydown", (event) => {
          if (event.key === "ArrowDown") items[(i + 1) % items.length].focus();
          else if (event.key === "ArrowUp") items[(i - 1 + items.length) % items.length].focus();
          else if (event.key === "Escape") {
            closeMenus();
            top.focus();
          } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
            const next = tops[(index + (event.key === "ArrowRight" ? 1 : -1) + tops.length) % tops.length];
            openMenu(next, true);
          } else if (event.key === "Tab") {
            closeMenus();
            return;
          } else return;
          event.preventDefault();
        });
      });
    });
    document.addEventListener("click", (event) => {
      if (!event.target.closest(".menubar")) closeMenus();
    });
    // Alt and the underlined letter opens a menu, as in the window. A layout
    // that types a Latin letter there is taken at its word (AZERTY's A);
    // another (Greek, Cyrillic, or a Mac's Option, which types "ƒ" for F) by
    // the key's place, as browsers' own menus do.
    document.addEventListener("keydown", (event) => {
      if (!event.altKey || event.ctrlKey || event.metaKey || document.querySelector("dialog[open]")) return;
      const typed = /^[a-z0-9]$/i.test(event.key) ? event.key.toLowerCase() : placeLetter(event.code);
      const top = tops.find((t) => t.querySelector("u").textContent.toLowerCase() === typed);
      if (!top) return;
      event.preventDefault();
      openMenu(top, true);
    });
  }

  function setUpShortcuts() {
    const keys = Object.fromEntries(core.commands.shortcuts.map((s) => [s.key, s.command]));
    document.addEventListener("keydown", (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return;
      const command = keys[event.key.toLowerCase()];
      if (!command || document.querySelector("dialog[open]")) return;
      event.preventDefault();
      run(command);
    });
  }

  function setUpDrops() {
    const zone = $("drop-zone");
    let depth = 0;
    window.addEventListener("dragenter", (event) => {
      if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes("Files")) return;
      depth++;
      zone.hidden = false;
    });
    window.addEventListener("dragleave", () => {
      if (--depth <= 0) {
        depth = 0;
        zone.hidden = true;
      }
    });
    window.addEventListener("dragover", (event) => event.preventDefault());
    window.addEventListener("drop", async (event) => {
      event.preventDefault();
      depth = 0;
      zone.hidden = true;
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (!file) return;
      if (/\.csv$/i.test(file.name) || file.type === "text/csv") {
        run(() => runSchedule(file));
        return;
      }
      run(async () => {
        if (await saveModified()) await openDocumentFile(file);
      });
    });
  }

  function restoreKept() {
    let kept = null;
    try {
      kept = JSON.parse(localStorage.getItem(STORAGE_KEY));
    } catch (e) {
      kept = null;
    }
    if (!kept || typeof kept.document !== "string") return;
    // A kept document that no longer reads leaves the defaults.
    if (korvane.restore(kept)) korvane.reset();
  }

  async function start() {
    const bytes = await moduleBytes();
    compiledModule = await WebAssembly.compile(bytes);
    korvane = await KorvaneLoader.loadKorvane(compiledModule, (fd, chunk) => console.error(decoder.decode(chunk)));
    core = korvane.page();
    $("sheet-faces").append(faceRules(core.faces));
    restoreKept();
    render();
    // For scripts/bench-web: when the first sheet reached the screen.
    requestAnimationFrame(() => performance.mark("korvane-first-frame"));
    $("sheet").addEventListener("dblclick", onSheetDoubleClick);
    buildCommands(core.commands);
    for (const button of document.querySelectorAll(".toolbar [data-command]"))
      button.addEventListener("click", () => run(button.dataset.command));
    setUpMenus();
    setUpShortcuts();
    setUpDrops();
    $("summary-previous").addEventListener("click", () => askSummaryPage(summaryPage - 1));
    $("summary-next").addEventListener("click", () => askSummaryPage(summaryPage + 1));
    $("schedule-close").addEventListener("click", () => {
      if (scheduleWorker) scheduleWorker.terminate();
      scheduleWorker = null;
      packaging = false;
      scheduleReady(false);
      $("schedule").hidden = true;
    });
    window.addEventListener("beforeprint", preparePrint);
    window.addEventListener("beforeunload", (event) => {
      if (!korvane.modified()) return;
      event.preventDefault();
      event.returnValue = "";
    });
    document.body.dataset.ready = "true";
  }

  start().catch((error) => {
    $("loading").textContent = "Korvane could not start: " + error.message;
    document.body.dataset.failed = error.message;
  });
})();
