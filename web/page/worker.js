// The schedule's worker: the module's own instance reads the schedule a
// step at a time, telling the page how far it is, so that a long schedule
// never holds the page up; afterwards it gives the summary a page at a time,
// and the PDF package, handed out a step's bytes at a time.
"use strict";

let korvane = null;

async function run({ module, bytes, name, step }) {
  korvane = await KorvaneLoader.loadKorvane(module);
  korvane.beginSchedule(bytes, name);
  const pieces = [];
  for (;;) {
    const piece = korvane.stepSchedule(step);
    if (piece.error !== undefined) {
      self.postMessage({ type: "error", message: piece.error });
      return;
    }
    pieces.push(piece.results);
    if (piece.finished) {
      self.postMessage({ type: "done", results: new Blob(pieces, { type: "text/csv" }), panels: piece.done, note: piece.note,
        memory: korvane.memoryBytes() });
      return;
    }
    self.postMessage({ type: "progress", done: piece.done, progress: piece.progress });
  }
}

// Each step's bytes leave the module at once, as a part of the file: the
// module never holds more than a step of the package.
function makePackage({ summary, seconds, offset, step }) {
  if (!korvane || !korvane.beginPackage(summary, seconds, offset)) {
    self.postMessage({ type: "package-error", message: "no schedule" });
    return;
  }
  const parts = [];
  for (;;) {
    const piece = korvane.stepPackage(step);
    if (piece.error !== undefined) {
      korvane.endPackage();
      self.postMessage({ type: "package-error", message: piece.error });
      return;
    }
    if (piece.parts.length > 0) parts.push(new Blob(piece.parts));
    if (piece.finished) {
      korvane.endPackage();
      self.postMessage({ type: "package", summary, pdf: new Blob(parts, { type: "application/pdf" }), memory: korvane.memoryBytes() });
      return;
    }
    self.postMessage({ type: "package-progress", progress: piece.progress });
  }
}

self.onmessage = async (event) => {
  const message = event.data;
  try {
    if (message.type === "run") await run(message);
    else if (message.type === "summary") {
      self.postMessage({ type: "summary", first: message.first, lines: korvane.scheduleSummary(message.first, message.count) });
    } else if (message.type === "package") makePackage(message);
  } catch (error) {
    self.postMessage({ type: "error", message: String(error && error.message ? error.message : error) });
  }
};
