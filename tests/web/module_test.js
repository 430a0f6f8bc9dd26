// The module against the native core, on a table of cases: the same float
// and double bits for every result of the calculation, and the same float
// (or none) for every text the number rule reads.
//   node module_test.js MODULE.wasm CORE_REFERENCE
"use strict";

const fs = require("fs");
const { spawnSync } = require("child_process");
const { loadKorvane } = require("../../web/loader.js");
const { floatBits, bitsFloat, nextFloat, Random } = require("./test_support.js");

const [modulePath, referencePath] = process.argv.slice(2);

const DEFAULTS = [10, 20, 0.375, 0.8, 0.3];

// The cases: [name, a, b, tp, k, nu] as float bits.
function computeCases() {
  const cases = [];
  const add = (name, values) => cases.push([name, ...values.map((v) => (typeof v === "string" ? parseInt(v, 16) >>> 0 : floatBits(v)))]);
  add("defaults", DEFAULTS);
  const special = {
    zero: 0,
    "negative zero": -0,
    negative: -10,
    "minus one": -1,
    tiny: 1e-30,
    huge: 1e30,
    "smallest denormal": "00000001",
    "largest denormal": "007fffff",
    "smallest normal": "00800000",
    "largest float": "7f7fffff",
    infinity: "7f800000",
    "minus infinity": "ff800000",
    "not a number": "7fc00000",
    "negative not a number": "ffc00000",
  };
  const names = ["a", "b", "tp", "k", "nu"];
  for (const [label, value] of Object.entries(special)) {
    for (let i = 0; i < 5; i++) {
      const values = DEFAULTS.slice();
      values[i] = value;
      add(names[i] + " " + label, values);
    }
  }
  add("all zero", [0, 0, 0, 0, 0]);
  add("nu -1 divides by zero", [10, 20, 0.375, 0.8, -1]);
  add("square panel", [12, 12, 0.5, 0.8, 0.3]);
  add("long panel", [30, 12, 0.5, 0.8, 0.3]);
  add("area beyond the 32-bit diameter", [1e10, 1e10, 1e10, 1, 0.3]);
  // The diameter's steps: tp where the single tube's and the pair's
  // diameter go up by 2, and the floats on either side.
  const [a, b, , k, nu] = DEFAULTS;
  const L = Math.sqrt(a * a + b * b);
  const areaPerTp = (12 * k * L * L * L) / (2 * (1 + nu) * a * b);
  for (let n = 1; n <= 40; n++) {
    for (const share of [1, 0.5]) {
      const area = (Math.PI * (2 * n - 0.9) ** 2) / 20 / share;
      const tp = floatBits(area / areaPerTp);
      for (let step = -2; step <= 2; step++) cases.push(["step " + n + (share === 1 ? " single" : " pair") + " " + step, floatBits(a), floatBits(b), nextFloat(tp, step), floatBits(k), floatBits(nu)]);
    }
  }
  const random = new Random(20261225);
  for (let i = 0; i < 2000; i++) {
    // Any bits at all, then plausible panels over wide ranges.
    if (i % 4 === 0) cases.push(["random bits " + i, random.u32(), random.u32(), random.u32(), random.u32(), random.u32()]);
    else cases.push(["random panel " + i, ...[random.range(0.001, 500), random.range(0.001, 500), random.range(1e-4, 10), random.range(0.01, 2), random.range(-0.99, 0.5)].map(floatBits)]);
  }
  return cases;
}

function parseCases() {
  const texts = ["10", " 10 ", "\t0.375\n", "1e39", "-1e39", "1e-50", "-1e-50", "-0", "+.5", "5.", ".", "1e", "1e+",
    "0x10", "1,5", "", " ", "inf", "nan", "3/8", "1.0000001", "3.4028235e38", "3.4028236e38", "1.17549435e-38",
    "1.4e-45", "7e-46", "0.7e-45", "123456789012345678901234567890", "00012.5000", "1E5", "+1e+5", "\u0661"];
  const random = new Random(7);
  for (let i = 0; i < 500; i++) {
    const digits = String(random.u32()) + "." + String(random.u32());
    texts.push((random.u32() % 2 ? "-" : "") + digits + (i % 3 === 0 ? "e" + ((random.u32() % 90) - 45) : ""));
    texts.push(String(bitsFloat(random.u32())));
  }
  return texts;
}

function hex(text) {
  return Buffer.from(text, "utf8").toString("hex");
}

async function main() {
  const korvane = await loadKorvane(fs.readFileSync(modulePath));
  const cases = computeCases();
  const texts = parseCases();
  const questions = cases.map((c) => "compute " + c.slice(1).map((v) => v.toString(16)).join(" "))
    .concat(texts.map((t) => "parse " + hex(t)));
  const native = spawnSync(referencePath, { input: questions.join("\n") + "\n", encoding: "utf8" });
  if (native.status !== 0) throw new Error("the reference failed: " + native.stderr);
  const answers = native.stdout.trim().split("\n");
  if (answers.length !== questions.length) throw new Error("the reference answered " + answers.length + " of " + questions.length);

  const faults = [];
  cases.forEach((c, i) => {
    const r = korvane.computeBits(...c.slice(1));
    const mine = [r.area.toString(16).padStart(8, "0"), ...[r.singleDiameter, r.singleWall, r.pairDiameter, r.pairWall].map((v) => v.toString(16).padStart(16, "0"))].join(" ");
    if (mine !== answers[i]) faults.push(c[0] + ": module " + mine + ", native " + answers[i]);
  });
  texts.forEach((t, j) => {
    const bits = korvane.parseNumberBits(t);
    const mine = bits === null ? "none" : bits.toString(16).padStart(8, "0");
    const theirs = answers[cases.length + j];
    if (mine !== theirs) faults.push("parse " + JSON.stringify(t) + ": module " + mine + ", native " + theirs);
  });
  for (const fault of faults) console.log("FAIL " + fault);
  console.log(cases.length + " calculations (" + cases.length * 5 + " results) and " + texts.length + " number texts; " + faults.length + " differ");
  if (faults.length > 0) process.exit(1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
