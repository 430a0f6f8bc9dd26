// What the browser edition's tests share: float bits, a seeded random
// source, running the native program, temporary folders.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawnSync } = require("child_process");

const scratch = new DataView(new ArrayBuffer(8));

function floatBits(value) {
  scratch.setFloat32(0, value, true);
  return scratch.getUint32(0, true);
}

function bitsFloat(bits) {
  scratch.setUint32(0, bits >>> 0, true);
  return scratch.getFloat32(0, true);
}

// The float `steps` representable values away (positive floats only).
function nextFloat(bits, steps) {
  return (bits + steps) >>> 0;
}

// xorshift32: the same cases on every run.
class Random {
  constructor(seed) {
    this.state = seed >>> 0 || 1;
  }
  u32() {
    let x = this.state;
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    this.state = x >>> 0;
    return this.state;
  }
  unit() {
    return this.u32() / 4294967296;
  }
  range(low, high) {
    return low + (high - low) * this.unit();
  }
  pick(items) {
    return items[this.u32() % items.length];
  }
}

function temporaryFolder(name) {
  return fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), name + "-"));
}

// Runs the native program in a folder, in the time zone the browser has
// too: both date the sheet by the local day, which at UTC+14 is not UTC's.
// extraEnv adds to the environment (SOURCE_DATE_EPOCH).
function runNative(program, args, cwd, extraEnv = {}) {
  const result = spawnSync(program, args, { cwd, env: Object.assign({}, process.env, extraEnv) });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString("utf8") };
}

// The title block's date of an SVG sheet ("25Dec2026") as the noon UTC of
// that day, in seconds: the clock the module draws the same day with.
function sheetDay(svg) {
  const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
  const match = /xml:space="preserve">(\d\d)([A-Z][a-z][a-z])(\d{4})<\/text>/.exec(svg);
  if (!match) throw new Error("no date on the sheet");
  return Date.UTC(Number(match[3]), months.indexOf(match[2]), Number(match[1]), 12) / 1000;
}

// The one time the tests date PDF files by: the native program takes it as
// SOURCE_DATE_EPOCH, the module and the page as their clock, in UTC.
const PDF_TIME = 1798761599;  // 2026-12-31 23:59:59 UTC: the day after it is another year's

// qpdf's verdict on a PDF file: null when it finds nothing wrong, not even a
// warning, else what it says.
function qpdfProblem(file) {
  const run = spawnSync("qpdf", ["--check", file], { encoding: "utf8" });
  if (run.error) throw run.error;
  return run.status === 0 && !/WARNING/i.test(run.stdout + run.stderr) ? null : (run.stdout + run.stderr).trim().slice(-500);
}

module.exports = { floatBits, bitsFloat, nextFloat, Random, temporaryFolder, runNative, sheetDay, PDF_TIME, qpdfProblem };
