// The module's schedule runs against the native program's: for random
// schedules (seeded) the results table is byte for byte what `korvane
// --batch S --results R` writes, and the PDF package with and without its
// summary what `korvane --batch S --export P.pdf [--summary]` writes at the
// same time; a schedule with a bad row stops with the native program's own
// message, line and column. The package of the largest leaves the module's
// memory nearly as it was: the module hands the bytes out as it writes them.
//   node schedule_test.js MODULE.wasm KORVANE
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const { loadKorvane } = require("../../web/loader.js");
const { Random, temporaryFolder, runNative, PDF_TIME } = require("./test_support.js");

const [modulePath, korvanePath] = process.argv.slice(2).map((p) => path.resolve(p));

const PLATE = ["side_a", "side_b", "thickness", "correction", "poisson"];
const TEXTS = ["client", "project", "task", "project_no", "engineer"];

function quoted(field) {
  return /[",\r\n]/.test(field) ? '"' + field.replace(/"/g, '""') + '"' : field;
}

// A number as engineers and spreadsheets write them.
// A metric side's largest is 1e38: 3e38 m is more feet than a float holds.
function numberText(random, low, high, huge = "3e38") {
  const value = random.range(low, high);
  switch (random.u32() % 9) {
    case 0:
      return " " + value.toFixed(3) + " ";
    case 1:
      return value.toExponential(4);
    case 2:
      return String(Math.round(value));
    case 3:
      return random.pick(["0", "-0", "1e-45", "1e-50", huge, "-7.5", "+2", ".5", "5."]);
    default:
      return String(value);
  }
}

function mark(random, row) {
  return random.pick(["SP-" + row, "Panel " + row, "Zoë-" + row, "東" + row, "a,b " + row, 'quote "' + row + '"',
    "line\nbreak " + row, "", "  "]);
}

// A schedule: its columns in a random order with carried ones among them,
// rows of numbers and texts, the rows of empty cells spreadsheets save, and
// the line breaks and byte-order mark of one spreadsheet or another.
// A metric one names its lengths side_a_m, side_b_m and thickness_mm.
const METRIC_NAMES = { side_a: "side_a_m", side_b: "side_b_m", thickness: "thickness_mm" };

function schedule(seed, rows, spoil, metric = false) {
  const random = new Random(seed);
  const columns = ["mark", ...PLATE, ...TEXTS.filter(() => random.u32() % 2), "level", "note"];
  for (let i = columns.length - 1; i > 0; i--) {
    const j = random.u32() % (i + 1);
    [columns[i], columns[j]] = [columns[j], columns[i]];
  }
  const lineBreak = seed % 3 === 0 ? "\r\n" : "\n";
  const named = (c) => (metric && METRIC_NAMES[c]) || c;
  const lines = [columns.map((c) => (seed % 5 === 0 && c === "side_a" ? " " + named(c) + " " : named(c))).join(",")];
  const badAt = spoil ? random.u32() % rows : -1;
  for (let row = 0; row < rows; row++) {
    if (row === badAt) {
      const at = Object.fromEntries(columns.map((c, i) => [c, i]));
      const cells = columns.map((c) => (PLATE.includes(c) ? "1" : "t"));
      spoil(cells, at);
      lines.push(cells.join(","));
    }
    if (random.u32() % 50 === 0) lines.push(",".repeat(columns.length - 1));
    if (random.u32() % 80 === 0) lines.push("");
    lines.push(columns.map((c) => {
      if (c === "mark") return quoted(mark(random, row));
      if (c === "side_a" || c === "side_b") return metric ? numberText(random, 0.15, 18, "1e38") : numberText(random, 0.5, 60);
      if (c === "thickness") return metric ? numberText(random, 1.2, 50) : numberText(random, 0.05, 2);
      if (c === "correction") return numberText(random, 0.5, 1.2);
      if (c === "poisson") return numberText(random, -0.5, 0.5);
      if (c === "level") return "Level " + (random.u32() % 9);
      if (c === "note") return quoted(random.pick(["", "ok", "check, again", "☃"]));
      return quoted(random.pick(["", "K. Ito", "Ünal & Co", "x"]));
    }).join(","));
  }
  return (seed % 4 === 0 ? "\uFEFF" : "") + lines.join(lineBreak) + (seed % 7 === 0 ? "" : lineBreak);
}

// Bad rows, each put into a good schedule as one of its records.
const BAD_ROWS = [
  ["a value that is not a number", (cells, at) => (cells[at.thickness] = "3/8")],
  ["a value too large", (cells, at) => (cells[at.side_a] = "1e39")],
  ["an empty value", (cells, at) => (cells[at.poisson] = "")],
  ["a decimal comma", (cells, at) => (cells[at.correction] = '"0,8"')],
  ["a field too many", (cells) => cells.push("extra")],
  ["a field too few", (cells) => cells.splice(1)],
  ["a quote inside a field", (cells, at) => (cells[at.side_b] = '12"')],
  ["a quoted field left open", (cells, at) => (cells[at.mark] = '"open')],
  ["text that is not UTF-8", (cells, at) => (cells[at.mark] = "\uDCFF")],
  ["a control character in a value", (cells, at) => (cells[at.side_b] = "1\u001b")],
];

// Metric schedules the program refuses.
const METRIC_BAD = [
  ["a schedule that mixes units", "mark,side_a,side_b_m,thickness_mm,correction,poisson\nSP-1,10,6.1,9.5,0.8,0.3\n"],
  ["metres beyond a float's feet", "side_a_m,side_b_m,thickness_mm,correction,poisson\n3.05,1.04e38,9.5,0.8,0.3\n"],
  ["a metric result's name", "side_a_m,side_b_m,thickness_mm,correction,poisson,pair_wall_mm\n3,6,9,0.8,0.3,x\n"],
];

// The text as the schedule's bytes; a lone surrogate stands for a byte
// that is not UTF-8.
function bytesOf(text) {
  const parts = text.split("\uDCFF").map((t) => Buffer.from(t, "utf8"));
  return Buffer.concat(parts.flatMap((p, i) => (i === 0 ? [p] : [Buffer.from([0xff]), p])));
}

// The schedule read, left open for its package.
function runModule(korvane, bytes, name) {
  korvane.beginSchedule(bytes, name);
  const pieces = [];
  for (;;) {
    const step = korvane.stepSchedule(997);
    if (step.error !== undefined) return { error: step.error };
    pieces.push(Buffer.from(step.results));
    if (step.finished) return { results: Buffer.concat(pieces), note: step.note };
  }
}

// The package of the schedule read last, as its size and digest: a big one
// is never held whole here either.
function modulePackage(korvane, summary) {
  if (!korvane.beginPackage(summary, PDF_TIME, 0)) return { error: "no package" };
  const digest = crypto.createHash("sha256");
  let size = 0;
  for (;;) {
    const step = korvane.stepPackage(89);
    if (step.error !== undefined) return { error: step.error };
    for (const part of step.parts) {
      digest.update(part);
      size += part.length;
    }
    if (step.finished) {
      korvane.endPackage();
      return { size, digest: digest.digest("hex") };
    }
  }
}

function fileDigest(file) {
  return crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
}

// The module's package against the native one, with or without the
// summary; a fault, or null. The biggest schedule takes the summary only.
function packageFaults(korvane, folder, name, summaries) {
  const faults = [];
  for (const summary of summaries) {
    const label = name + (summary ? ": the package with its summary" : ": the package");
    const run = runNative(korvanePath, ["--batch", "panels.csv", "--export", "package.pdf", "--quiet", ...(summary ? ["--summary"] : [])],
      folder, { SOURCE_DATE_EPOCH: String(PDF_TIME) });
    if (run.status !== 0) {
      faults.push(label + ": korvane failed: " + run.stderr);
      continue;
    }
    const before = korvane.memoryBytes();
    const mine = modulePackage(korvane, summary);
    const nativeSize = fs.statSync(path.join(folder, "package.pdf")).size;
    if (mine.error !== undefined) faults.push(label + ": the module refused it: " + mine.error);
    else if (mine.size !== nativeSize || mine.digest !== fileDigest(path.join(folder, "package.pdf")))
      faults.push(label + " differs: " + mine.size + " bytes, native " + nativeSize);
    // What the writer keeps of each page (where it is, its place in the
    // page tree) is a small part of the page.
    const grown = korvane.memoryBytes() - before;
    if (nativeSize > 20e6 && grown > nativeSize / 5)
      faults.push(label + ": the module's memory grew by " + grown + " bytes for a package of " + nativeSize);
  }
  return faults;
}

async function main() {
  const korvane = await loadKorvane(fs.readFileSync(modulePath));
  const folder = temporaryFolder("korvane-schedules");
  const faults = [];
  let good = 0;
  let bad = 0;
  let rows = 0;
  const cases = [];
  for (let seed = 1; seed <= 12; seed++) cases.push(["schedule " + seed, bytesOf(schedule(seed, seed === 12 ? 20000 : 60 * seed))]);
  BAD_ROWS.forEach(([name, spoil], i) => cases.push([name, bytesOf(schedule(100 + i, 40, spoil))]));
  for (let seed = 1; seed <= 4; seed++)
    cases.push(["schedule metric " + seed, bytesOf(schedule(200 + seed, seed === 4 ? 5000 : 80 * seed, undefined, true))]);
  METRIC_BAD.forEach(([name, text]) => cases.push([name, bytesOf(text)]));
  // Refused unread: a byte past the 64 MiB a schedule may have.
  const header = Buffer.from("side_a,side_b,thickness,correction,poisson\n");
  const body = Buffer.alloc(64 * 1024 * 1024 + 1 - header.length, "10,20,0.375,0.8,0.3\n");
  cases.push(["a schedule over 64 MiB", Buffer.concat([header, body])]);
  for (const [name, bytes] of cases) {
    fs.writeFileSync(path.join(folder, "panels.csv"), bytes);
    fs.rmSync(path.join(folder, "results.csv"), { force: true });
    const native = runNative(korvanePath, ["--batch", "panels.csv", "--results", "results.csv"], folder);
    const mine = runModule(korvane, bytes, "panels.csv");
    if (native.status === 0) {
      good++;
      if (!name.startsWith("schedule ")) faults.push(name + ": the native program took it");
      const expected = fs.readFileSync(path.join(folder, "results.csv"));
      rows += expected.toString("utf8").split("\n").length - 2;
      if (mine.error !== undefined) faults.push(name + ": the module refused it: " + mine.error);
      else if (!mine.results.equals(expected)) faults.push(name + ": the results differ");
      else faults.push(...packageFaults(korvane, folder, name, name === "schedule 12" ? [true] : [false, true]));
      const note = native.stderr.split("\n").find((l) => l.includes("skipped")) || "";
      if (note.replace(/^korvane: /, "") !== mine.note) faults.push(name + ": note " + JSON.stringify(mine.note) + ", native " + JSON.stringify(note));
    } else {
      bad++;
      const expected = native.stderr.replace(/^korvane: /, "").replace(/\n$/, "");
      if (process.env.KORVANE_TEST_VERBOSE) console.log(name + ": " + expected);
      if (mine.error !== expected) faults.push(name + ": module says " + JSON.stringify(mine.error) + ", native " + JSON.stringify(expected));
      if (korvane.beginPackage(false, PDF_TIME, 0)) faults.push(name + ": the module would make a package of it");
    }
    korvane.endSchedule();
  }
  fs.rmSync(folder, { recursive: true, force: true });
  for (const fault of faults) console.log("FAIL " + fault);
  console.log(good + " schedules (" + rows + " panels) with the native results and packages byte for byte, " + bad +
    " with the native message; " + faults.length + " differ");
  if (faults.length > 0 || bad !== BAD_ROWS.length + METRIC_BAD.length + 1) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
