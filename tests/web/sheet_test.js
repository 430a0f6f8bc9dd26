// The module's SVG sheet against the native program's, byte for byte, for
// a table of documents: what `korvane --export sheet.svg DOC` writes is what
// the page shows and downloads.
//   node sheet_test.js MODULE.wasm KORVANE
"use strict";

const fs = require("fs");
const path = require("path");
const { loadKorvane } = require("../../web/loader.js");
const { temporaryFolder, runNative, sheetDay } = require("./test_support.js");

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

async function main() {
  const korvane = await loadKorvane(fs.readFileSync(modulePath));
  const folder = temporaryFolder("korvane-sheets");
  const faults = [];
  for (const [name, text] of DOCUMENTS) {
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
    if (!mine.equals(native)) {
      let at = 0;
      while (at < mine.length && mine[at] === native[at]) at++;
      faults.push(name + ": differs from byte " + at + ": module " + JSON.stringify(mine.subarray(at, at + 80).toString()) +
        ", native " + JSON.stringify(native.subarray(at, at + 80).toString()));
    }
  }
  fs.rmSync(folder, { recursive: true, force: true });
  for (const fault of faults) console.log("FAIL " + fault);
  console.log(DOCUMENTS.length + " documents; " + (DOCUMENTS.length - faults.length) + " sheets byte for byte the native program's");
  if (faults.length > 0) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
