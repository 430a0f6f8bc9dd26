// The module's zlib against the desktop's: for a table of inputs and the
// settings the program packs with, the module deflates the same stream as
// Debian's zlib in the native core; and the sheet's two pictures,
// packed as PNG by the module itself, are the files the desktop program's
// SVG sheet embeds.
//   node deflate_test.js MODULE.wasm CORE_REFERENCE KORVANE
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { spawnSync } = require("child_process");
const { loadKorvane } = require("../../web/loader.js");
const { Random, temporaryFolder, runNative } = require("./test_support.js");

const [modulePath, referencePath, korvanePath] = process.argv.slice(2).map((p) => path.resolve(p));

function randomBytes(seed, length) {
  const random = new Random(seed);
  const bytes = Buffer.alloc(length);
  for (let i = 0; i < length; i++) bytes[i] = random.u32() & 0xff;
  return bytes;
}

// A page's drawing as a PDF content stream has it: the same operators over
// and over, with numbers and texts that change.
function pageOperators(pages) {
  const lines = [];
  for (let page = 0; page < pages; page++) {
    lines.push("q 0 0 0 RG 0.72 w 18 18 576 756 re S Q");
    for (let row = 0; row < 27; row++) {
      const y = (720 - row * 13.5 - page * 0.25).toFixed(2);
      lines.push(`BT /F1 9 Tf 1 0 0 1 ${(36 + (row % 3) * 180).toFixed(2)} ${y} Tm <00${(row * 7 + page) % 256}0041> Tj ET`);
      lines.push(`${(36 + row).toFixed(1)} ${y} m ${(576 - row).toFixed(1)} ${y} l S`);
    }
  }
  return Buffer.from(lines.join("\n") + "\n");
}

// A schedule's results, as the batch writes them: long, and repetitive
// only in part, so that deflate's window slides many times.
function results(rows) {
  const random = new Random(29);
  const lines = ["mark,level,side_a,side_b,thickness,area,single,pair"];
  for (let i = 0; i < rows; i++) {
    lines.push(`SP-${i},L${i % 7},${(5 + random.unit() * 40).toFixed(3)},${(3 + random.unit() * 30).toFixed(3)},` +
      `0.${(i % 9) + 1},${(random.unit() * 900).toFixed(4)},${2 + 2 * (random.u32() % 40)}x${random.unit().toFixed(3)}`);
  }
  return Buffer.from(lines.join("\n") + "\n");
}

// [name, the bytes]
const INPUTS = [
  ["empty", Buffer.alloc(0)],
  ["one byte", Buffer.from("A")],
  ["a result line", Buffer.from("Use   \u03c6     22 x    1.184 for a single diagonal, or\n")],
  ["a page's drawing operators", pageOperators(1)],
  ["a hundred pages' drawing operators", pageOperators(100)],
  ["incompressible bytes", randomBytes(7, 100000)],
  ["a stored block's most, 65,535 bytes", randomBytes(11, 65535)],
  ["one byte past it", randomBytes(13, 65536)],
  ["one byte 300,000 times", Buffer.alloc(300000, 0)],
  ["matches longer than deflate takes", Buffer.from("abc".repeat(5000))],
  ["random text over repeated text", Buffer.concat([randomBytes(17, 40000), pageOperators(3), randomBytes(17, 40000)])],
  ["two megabytes of results", results(36000)],
];

// [level, window bits, memory level] as deflateInit2 takes them: the PNG
// writer's compress2 (9, 15, 8), the PDF writer's streams (1, 15, 8) and
// its small ones (1, 11, 4), the default level (-1, which is 6), and the
// levels deflate has a way of its own for.
const SETTINGS = [[9, 15, 8], [1, 15, 8], [1, 11, 4], [-1, 15, 8], [0, 15, 8], [6, 15, 8], [9, 9, 1]];
// Settings zlib refuses, with its error (Z_STREAM_ERROR): a level, a window
// and a memory level out of range.
const REFUSED_SETTINGS = [[10, 15, 8], [-2, 15, 8], [1, 7, 8], [1, 15, 0], [1, 15, 10]];

// Resource numbers: IDB_LOGO, IDB_FORMULATION.
const PICTURES = [["the logo", 155], ["the formulation figure", 131]];

function hex(bytes) {
  return Buffer.from(bytes).toString("hex");
}

function deflateFaults(korvane) {
  const cases = [];
  for (const [name, bytes] of INPUTS) for (const setting of SETTINGS) cases.push([name, bytes, setting]);
  for (const setting of REFUSED_SETTINGS) cases.push(["a result line", INPUTS[2][1], setting]);
  const questions = cases.map(([, bytes, setting]) => "deflate " + setting.join(" ") + " " + hex(bytes));
  const native = spawnSync(referencePath, { input: questions.join("\n") + "\n", encoding: "utf8", maxBuffer: 1 << 30 });
  if (native.status !== 0) throw new Error("the reference failed: " + native.stderr);
  const answers = native.stdout.trim().split("\n");
  if (answers.length !== questions.length) throw new Error("the reference answered " + answers.length + " of " + questions.length);

  const faults = [];
  cases.forEach(([name, bytes, setting], i) => {
    const what = name + " at level " + setting[0] + ", window " + setting[1] + ", memory level " + setting[2];
    const packed = korvane.deflate(bytes, ...setting);
    const mine = packed.bytes ? hex(packed.bytes) : "status " + packed.status;
    if (mine !== answers[i] && (!packed.bytes || answers[i].startsWith("status"))) {
      faults.push(what + ": module " + mine.slice(0, 40) + ", desktop " + answers[i].slice(0, 40));
    } else if (mine !== answers[i]) {
      let at = 0;
      while (at < mine.length && mine[at] === answers[i][at]) at++;
      faults.push(what + ": the module's stream differs from the desktop's at byte " + Math.floor(at / 2) +
        " (module " + mine.length / 2 + " bytes, desktop " + answers[i].length / 2 + ")");
    } else if (packed.bytes && !zlib.inflateSync(packed.bytes).equals(bytes)) {
      faults.push(what + ": the stream does not unpack to the input");
    }
  });
  return faults;
}

function pictureFaults(korvane) {
  const folder = temporaryFolder("korvane-deflate");
  try {
    const run = runNative(korvanePath, ["--export", "sheet.svg"], folder);
    if (run.status !== 0) return ["korvane --export sheet.svg failed: " + run.stderr];
    const svg = fs.readFileSync(path.join(folder, "sheet.svg"), "utf8");
    const embedded = [...svg.matchAll(/href="data:image\/png;base64,([^"]+)"/g)].map((m) => Buffer.from(m[1], "base64"));
    const faults = [];
    if (embedded.length !== PICTURES.length) faults.push("the desktop's sheet embeds " + embedded.length + " pictures");
    for (const [name, id] of PICTURES) {
      const mine = korvane.picturePng(id);
      if (!mine || mine.length === 0) faults.push(name + ": the module packed nothing");
      else if (!embedded.some((png) => png.equals(Buffer.from(mine)))) faults.push(name + ": the module's PNG (" + mine.length + " bytes) is none the desktop's sheet embeds");
    }
    return faults;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

async function main() {
  const korvane = await loadKorvane(fs.readFileSync(modulePath));
  const faults = deflateFaults(korvane).concat(pictureFaults(korvane));
  for (const fault of faults) console.log("FAIL " + fault);
  if (faults.length > 0) process.exit(1);
  console.log("the module deflates as the desktop does, and packs the sheet's pictures as the desktop's sheet embeds them");
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
