// The module's SVG and PDF sheets against the native program's, byte for
// byte, for a table of documents: what `korvane --export sheet.svg DOC` and
// `korvane --export sheet.pdf DOC` write is what the page shows and
// downloads. Hostile texts (control characters, 10,000 characters, none a
// face has) give a PDF qpdf finds nothing wrong with.
//   node sheet_test.js MODULE.wasm KORVANE
"use strict";

const fs = require("fs");
const path = require("path");
const { loadKorvane } = require("../../web/loader.js");
const { temporaryFolder, runNative, sheetDay, PDF_TIME, qpdfProblem } = require("./test_support.js");

const [modulePath, korvanePath] = process.argv.slice(2).map((p) => path.resolve(p));

function documentText(plate, project) {
  return JSON.stringify({ format: "korvane-document", version: 1, plate, project }, null, 2) + "\n";
}

const PLATE = { side_a: 10, side_b: 20, thickness: 0.375, correction: 0.8, poisson: 0.3 };
const PROJECT = { client: "Your Client", project: "Your Project", task: "Korvane ", project_no: "1234", engineer: "Your Name" };

function withPlate(changes) {
  return documentText(Object.assign({}, PLATE, changes), PROJECT);
}

// A metric document: metres and millimetres as typed.
function metric(plate) {
  const text = { format: "korvane-document", version: 2, units: "metric", plate: Object.assign({}, PLATE, plate), project: PROJECT };
  return JSON.stringify(text, null, 2) + "\n";
}

function withProject(changes) {
  return documentText(PLATE, Object.assign({}, PROJECT, changes));
}

// [name, the document file's text]
const DOCUMENTS = [
  ["defaults", documentText(PLATE, PROJECT)],
  ["empty file, as earlier versions saved", ""],
  ["square panel", withPlate({ side_a: 12, side_b: 12, thickness: 0.5 })],
  ["long panel", withPlate({ side_a: 30, side_b: 12, thickness: 0.5 })],
  ["tall panel", withPlate({ side_a: 40, side_b: 3 })],
  ["zero sides", withPlate({ side_a: 0, side_b: 0 })],
  ["negative side", withPlate({ side_a: -10 })],
  ["negative Poisson's ratio of -1", withPlate({ poisson: -1 })],
  ["tiny values", withPlate({ side_a: 1e-30, side_b: 1.4e-45, thickness: 1e-20 })],
  ["huge values", withPlate({ side_a: 3e38, side_b: 1e30, thickness: 1e20, correction: 1e10 })],
  ["numbers that round on the sheet", withPlate({ side_a: 0.05, side_b: 0.25, thickness: 0.0005, correction: 0.125, poisson: 0.375 })],
  ["accents and signs", withProject({ client: "Zoë Müller & Söhne", project: "Brücke <Süd> \"A\"", engineer: "José Ñúñez", task: "Ø 12 – €", project_no: "N° 7/’25" })],
  ["Greek and arrows", withProject({ client: "Αθήνα", project: "α β γ → ≤ ≥ ≈ ∞", engineer: "Σ. Παπαδόπουλος" })],
  ["characters the faces lack", withProject({ client: "東京タワー", project: "Проект 😀", engineer: "李雷" })],
  ["control characters and quotes", withProject({ client: "tab\there", project: "new\nline", task: "'single' & \"double\"" })],
  ["empty texts", withProject({ client: "", project: "", task: "", project_no: "", engineer: "" })],
  ["long texts", withProject({ client: "C".repeat(200), project: "Project ".repeat(30), engineer: "W".repeat(60) })],
  ["metric panel", metric({ side_a: 3.05, side_b: 6.1, thickness: 9.5 })],
  ["metric defaults switched", metric({ side_a: 3.048, side_b: 6.096, thickness: 9.525 })],
  ["metric tall panel", metric({ side_a: 12.2, side_b: 0.9, thickness: 12.7 })],
  ["metric zero and negative", metric({ side_a: 0, side_b: -6.1, thickness: 0 })],
  ["metric huge values", metric({ side_a: 1e38, side_b: 1e30, thickness: 3.4e38 })],
];

// Texts a PDF writer can trip over; a lone surrogate reaches the core as
// U+FFFD, which is what the page's encoder and node's make of it.
const CONTROLS = Array.from({ length: 32 }, (_, i) => String.fromCharCode(i)).join("") + "\u007f\u0085\u009b\u00ad";
const MIXED = Array.from("aΩφ東😀\u0301한\u{10FFFD}é ");
const HOSTILE = [
  ["control and format characters", withProject({ client: CONTROLS, project: "\u202e\u200f\u2028\u2029\ufeff\ufffe\uffff\ufffd(\\)",
    task: "\u0000", engineer: "%PDF-1.7 endobj >> stream" })],
  ["10,000 characters, many no face has", withProject({ client: "东京😀".repeat(20),
    project: Array.from({ length: 10000 }, (_, i) => MIXED[i % MIXED.length]).join(""),
    engineer: "\u{1F468}\u200d\u{1F469}\u200d\u{1F467}", project_no: "\u0378\u{E0001}\u{F0000}" })],
];

// Where two files first differ, for the message.
function firstDifference(mine, native) {
  let at = 0;
  while (at < mine.length && mine[at] === native[at]) at++;
  return "differs from byte " + at + " of " + native.length + ": module " + JSON.stringify(mine.subarray(at, at + 80).toString("latin1")) +
    ", native " + JSON.stringify(native.subarray(at, at + 80).toString("latin1"));
}

// The PDF of the document in the folder, from the module and the native
// program at one time; a fault, or null.
function pdfFault(korvane, folder, name) {
  const run = runNative(korvanePath, ["--export", "sheet.pdf", "panel.kvn"], folder, { SOURCE_DATE_EPOCH: String(PDF_TIME) });
  if (run.status !== 0) return name + ": korvane --export sheet.pdf failed: " + run.stderr;
  const native = fs.readFileSync(path.join(folder, "sheet.pdf"));
  const mine = Buffer.from(korvane.sheetPdf(PDF_TIME, 0));
  if (!mine.equals(native)) return name + ": the PDF " + firstDifference(mine, native);
  const problem = qpdfProblem(path.join(folder, "sheet.pdf"));
  return problem ? name + ": qpdf --check: " + problem : null;
}

async function main() {
  const korvane = await loadKorvane(fs.readFileSync(modulePath));
  const folder = temporaryFolder("korvane-sheets");
  const faults = [];
  for (const [name, text] of DOCUMENTS.concat(HOSTILE)) {
    const documentPath = path.join(folder, "panel.kvn");
    fs.writeFileSync(documentPath, text);
    const run = runNative(korvanePath, ["--export", "sheet.svg", "panel.kvn"], folder);
    if (run.status !== 0) {
      faults.push(name + ": korvane --export failed: " + run.stderr);
      continue;
    }
    const native = fs.readFileSync(path.join(folder, "sheet.svg"));
    korvane.reset();
    const error = korvane.open(new TextEncoder().encode(text), "panel.kvn");
    if (error) {
      faults.push(name + ": the module did not open it: " + error);
      continue;
    }
    const mine = Buffer.from(korvane.sheetBytes(sheetDay(native.toString("utf8"))));
    if (!mine.equals(native)) faults.push(name + ": the SVG " + firstDifference(mine, native));
    const pdf = pdfFault(korvane, folder, name);
    if (pdf) faults.push(pdf);
  }
  // Bytes that are not UTF-8 reach the PDF from the command line only (the
  // module takes texts from JavaScript strings): a broken sequence, a
  // surrogate's own bytes, a stray continuation byte.
  const broken = runNative("/bin/sh", ["-c", `"$0" --export broken.pdf --client "$(printf 'a\\355\\240\\200b\\377\\200c\\340\\200')" --engineer "$(printf '\\300\\257')"`, korvanePath],
    folder, { SOURCE_DATE_EPOCH: String(PDF_TIME) });
  const brokenProblem = broken.status === 0 ? qpdfProblem(path.join(folder, "broken.pdf")) : broken.stderr;
  if (brokenProblem) faults.push("texts that are not UTF-8: " + brokenProblem);
  fs.rmSync(folder, { recursive: true, force: true });
  for (const fault of faults) console.log("FAIL " + fault);
  const count = DOCUMENTS.length + HOSTILE.length;
  console.log(count + " documents; " + faults.length + " of their SVG and PDF sheets differ from the native program's or fail qpdf --check");
  if (faults.length > 0) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
