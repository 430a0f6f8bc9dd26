// The schedule's worker: the module's own instance checks the schedule,
// then makes its results and summary a step at a time, telling the page
// how far it is, so that a long schedule never holds the page up.
"use strict";

self.onmessage = async (event) => {
  const { module, bytes, name, step } = event.data;
  try {
    const korvane = await KorvaneLoader.loadKorvane(module);
    const begun = korvane.beginSchedule(bytes, name);
    if (begun.error !== undefined) {
      self.postMessage({ type: "error", message: begun.error });
      return;
    }
    self.postMessage({ type: "checked", panels: begun.panels, note: begun.note });
    const pieces = [];
    const summary = [];
    for (let done = 0; done < begun.panels; ) {
      const piece = korvane.stepSchedule(step);
      pieces.push(piece.results);
      for (const line of piece.summary) summary.push(line);
      if (piece.done === done) break;
      done = piece.done;
      self.postMessage({ type: "progress", done });
    }
    korvane.endSchedule();
    self.postMessage({ type: "done", results: new Blob(pieces, { type: "text/csv" }), summary });
  } catch (error) {
    self.postMessage({ type: "error", message: String(error && error.message ? error.message : error) });
  }
};
