// The module's loader: the few WASI calls the core makes (its clock,
// standard error, an empty environment, exit), and the core's entry points
// as JavaScript functions on texts and bytes. The page, its worker and the
// tests under node all load the module through this.
"use strict";

(function (root) {
  const ERRNO_SUCCESS = 0;
  const ERRNO_BADF = 8;
  const ERRNO_SPIPE = 70;

  // What proc_exit raises: the module ended (it aborted) and cannot go on.
  class KorvaneExit extends Error {
    constructor(code) {
      super("the Korvane module stopped (exit status " + code + ")");
      this.code = code;
    }
  }

  function wasiImports(getMemory, onOutput) {
    const view = () => new DataView(getMemory().buffer);
    return {
      environ_sizes_get(countPtr, sizePtr) {
        view().setUint32(countPtr, 0, true);
        view().setUint32(sizePtr, 0, true);
        return ERRNO_SUCCESS;
      },
      environ_get() {
        return ERRNO_SUCCESS;
      },
      clock_time_get(id, precision, timePtr) {
        view().setBigUint64(timePtr, BigInt(Date.now()) * 1000000n, true);
        return ERRNO_SUCCESS;
      },
      fd_write(fd, iovs, iovsLength, writtenPtr) {
        if (fd !== 1 && fd !== 2) return ERRNO_BADF;
        const v = view();
        let written = 0;
        for (let i = 0; i < iovsLength; i++) {
          const base = v.getUint32(iovs + 8 * i, true);
          const length = v.getUint32(iovs + 8 * i + 4, true);
          onOutput(fd, new Uint8Array(getMemory().buffer, base, length).slice());
          written += length;
        }
        v.setUint32(writtenPtr, written, true);
        return ERRNO_SUCCESS;
      },
      fd_seek() {
        return ERRNO_SPIPE;
      },
      fd_close() {
        return ERRNO_BADF;
      },
      proc_exit(code) {
        throw new KorvaneExit(code);
      },
    };
  }

  // The core on one document. Texts go in and come out as JavaScript
  // strings (UTF-8 in the module), bytes as Uint8Array.
  class Korvane {
    constructor(instance, taker) {
      this.k = instance.exports;
      this.taker = taker;
      this.encoder = new TextEncoder();
      this.decoder = new TextDecoder("utf-8");
    }

    // Copies bytes or a string into the module; call fn(pointer, length),
    // then frees them.
    withBytes(data, fn) {
      const bytes = typeof data === "string" ? this.encoder.encode(data) : data;
      const p = this.k.kv_alloc(bytes.length);
      new Uint8Array(this.k.memory.buffer, p, bytes.length).set(bytes);
      try {
        return fn(p, bytes.length);
      } finally {
        this.k.kv_free(p);
      }
    }

    withTwo(first, second, fn) {
      return this.withBytes(first, (p1, n1) => this.withBytes(second, (p2, n2) => fn(p1, n1, p2, n2)));
    }

    outBytes() {
      return new Uint8Array(this.k.memory.buffer, this.k.kv_out(), this.k.kv_out_size()).slice();
    }

    outText() {
      return this.decoder.decode(this.outBytes());
    }

    // The calculation on five floats given as their bits: the area's bits
    // and the four doubles, as the core computes them.
    computeBits(a, b, tp, k, nu) {
      const p = this.k.kv_alloc(36);
      try {
        this.k.kv_compute(a, b, tp, k, nu, p);
        const v = new DataView(this.k.memory.buffer, p, 36);
        return {
          area: v.getUint32(32, true),
          singleDiameter: v.getBigUint64(0, true),
          singleWall: v.getBigUint64(8, true),
          pairDiameter: v.getBigUint64(16, true),
          pairWall: v.getBigUint64(24, true),
        };
      } finally {
        this.k.kv_free(p);
      }
    }

    // A field's text by the number rule: the float's bits, or null.
    parseNumberBits(text) {
      const p = this.k.kv_alloc(4);
      try {
        const ok = this.withBytes(text, (q, n) => this.k.kv_parse_number(q, n, p));
        return ok ? new DataView(this.k.memory.buffer, p, 4).getUint32(0, true) : null;
      } finally {
        this.k.kv_free(p);
      }
    }

    // The bytes deflated as a zlib stream with deflateInit2's level,
    // window and memory level: {bytes}, or {status}, zlib's error.
    deflate(bytes, level, windowBits, memLevel) {
      const status = this.withBytes(bytes, (p, n) => this.k.kv_deflate(p, n, level, windowBits, memLevel));
      return status === 0 ? { bytes: this.outBytes() } : { status };
    }

    // A picture of the sheet (IDB_LOGO, IDB_FORMULATION) packed as PNG by
    // the module itself.
    picturePng(id) {
      return this.k.kv_picture_png(id) ? null : this.outBytes();
    }

    reset() {
      this.k.kv_doc_reset();
    }

    newDocument() {
      this.k.kv_new();
    }

    // Opens a document's bytes under a name: null, or the message.
    open(bytes, name) {
      const failed = this.withTwo(bytes, name, (p, n, q, m) => this.k.kv_open(p, n, q, m));
      return failed ? this.outText() : null;
    }

    // Saves under a name: {bytes} to download, or {error}.
    save(name) {
      const failed = this.withBytes(name, (p, n) => this.k.kv_save(p, n));
      return failed ? { error: this.outText() } : { bytes: this.outBytes() };
    }

    // What the browser's storage keeps: the document, its name and state.
    keep() {
      return this.k.kv_keep() ? null : JSON.parse(this.outText());
    }

    restore(kept) {
      const error = this.open(this.encoder.encode(kept.document), kept.title);
      if (error) return error;
      this.withBytes(kept.title, (p, n) => this.k.kv_set_state(p, n, kept.named ? 1 : 0, kept.modified ? 1 : 0));
      return null;
    }

    title() {
      this.k.kv_title();
      return this.outText();
    }

    named() {
      return this.k.kv_named() !== 0;
    }

    modified() {
      return this.k.kv_modified() !== 0;
    }

    // The sheet's SVG bytes, dated by seconds since 1970.
    sheetBytes(seconds) {
      this.k.kv_sheet(seconds);
      return this.outBytes();
    }

    // The sheet's PDF bytes, as --export sheet.pdf writes them: dated by
    // seconds since 1970, its title block by the day on a clock offset
    // minutes east of UTC.
    sheetPdf(seconds, offset) {
      this.k.kv_sheet_pdf(seconds, offset | 0);
      return this.outBytes();
    }

    // The two result lines as the sheet prints them.
    resultLines() {
      this.k.kv_result_lines();
      return JSON.parse(this.outText());
    }

    // The dialog a double-click at page units (x, y down) opens after the
    // dialog after (0 at first), or 0.
    editAt(x, y, after) {
      return this.k.kv_edit_at(x | 0, y | 0, after | 0);
    }

    // The numbers and texts the page shows as the core has them.
    page() {
      this.k.kv_page();
      return JSON.parse(this.outText());
    }

    // "Untitled - Korvane".
    frameTitle() {
      this.k.kv_frame_title();
      return this.outText();
    }

    // "Save changes to Untitled?".
    savePrompt() {
      this.k.kv_save_prompt();
      return this.outText();
    }

    // The name a save offers: the document's own, or "Untitled.kvn".
    fileName() {
      this.k.kv_file_name();
      return this.outText();
    }

    // A text as shown, around its mnemonic: {before, key, after}.
    mnemonic(text) {
      this.withBytes(text, (p, n) => this.k.kv_mnemonic(p, n));
      return JSON.parse(this.outText());
    }

    dialog(id) {
      return this.k.kv_dialog(id) ? null : JSON.parse(this.outText());
    }

    // A form's field texts as the module reads them: each after its length,
    // since a text may hold a NUL.
    fieldTexts(texts) {
      const encoded = texts.map((t) => this.encoder.encode(t));
      const joined = new Uint8Array(encoded.reduce((sum, e) => sum + 4 + e.length, 0));
      const view = new DataView(joined.buffer);
      let at = 0;
      for (const e of encoded) {
        view.setUint32(at, e.length, true);
        joined.set(e, at + 4);
        at += 4 + e.length;
      }
      return joined;
    }

    // OK with the fields' texts: null, or {index, message} of the first
    // that fails.
    dialogOk(id, texts) {
      const joined = this.fieldTexts(texts);
      const index = this.withBytes(joined, (p, n) => this.k.kv_dialog_ok(id, p, n));
      if (index === -1) return null;
      return { index, message: index >= 0 ? this.outText() : "" };
    }

    // Metric units checked or cleared in Plate Input: {values, labels}, or
    // {index, message} of the field refused (index past the fields for a
    // refused switch).
    dialogUnits(id, texts, metric) {
      const joined = this.fieldTexts(texts);
      const index = this.withBytes(joined, (p, n) => this.k.kv_dialog_units(id, p, n, metric ? 1 : 0));
      if (index === -1) return JSON.parse(this.outText());
      return { index, message: index >= 0 ? this.outText() : "" };
    }

    metric() {
      return this.k.kv_metric() !== 0;
    }

    // Null when switched, else why not.
    switchUnits() {
      return this.k.kv_switch_units() ? this.outText() : null;
    }

    dialogCancel(id) {
      this.k.kv_dialog_cancel(id);
    }

    countCharacters(text) {
      return this.withBytes(text, (p, n) => this.k.kv_count_characters(p, n));
    }

    // The largest schedule the core reads.
    scheduleLimit() {
      return this.k.kv_schedule_limit();
    }

    // A schedule to read a step at a time.
    beginSchedule(bytes, name) {
      this.withTwo(bytes, name, (p, n, q, m) => this.k.kv_schedule_begin(p, n, q, m));
    }

    // Up to rows more rows: {results, done, progress} and, at the end,
    // finished with the note on skipped rows, or the schedule's error.
    stepSchedule(rows) {
      const state = this.k.kv_schedule_step(rows);
      const step = { done: this.k.kv_schedule_done(), progress: this.k.kv_schedule_progress() };
      if (state === 2) return Object.assign(step, { finished: true, error: this.outText() });
      step.results = this.outBytes();
      if (state === 1) {
        this.k.kv_schedule_note();
        Object.assign(step, { finished: true, note: this.outText() });
      }
      return step;
    }

    // The summary's captions, then the texts of up to count lines from
    // line first (from 0).
    scheduleSummary(first, count) {
      if (this.k.kv_schedule_summary(first, count)) return null;
      return JSON.parse(this.outText());
    }

    endSchedule() {
      this.k.kv_schedule_end();
    }

    // The PDF package of the schedule read last, dated as sheetPdf; false
    // when there is none read whole.
    beginPackage(summary, seconds, offset) {
      return this.k.kv_package_begin(summary ? 1 : 0, seconds, offset | 0) === 0;
    }

    // Up to rows more rows: {parts, progress}, the package's next bytes as
    // the module handed them out, and at the end finished; or the error.
    stepPackage(rows) {
      const parts = [];
      this.taker.take = (bytes) => parts.push(bytes);
      let state;
      try {
        state = this.k.kv_package_step(rows);
      } finally {
        this.taker.take = null;
      }
      const step = { progress: this.k.kv_package_progress() };
      if (state === 2) return Object.assign(step, { finished: true, error: this.outText() });
      step.parts = parts;
      if (state === 1) step.finished = true;
      return step;
    }

    endPackage() {
      this.k.kv_package_end();
    }

    // The module's memory in bytes: it grows, never shrinks.
    memoryBytes() {
      return this.k.memory.buffer.byteLength;
    }
  }

  // Instantiates the module (bytes or a compiled WebAssembly.Module).
  // onOutput(fd, bytes) takes what the core writes to standard error.
  async function loadKorvane(source, onOutput) {
    let memory = null;
    // Where the bytes of a file the module makes go as it makes them.
    const taker = { take: null };
    const imports = {
      wasi_snapshot_preview1: wasiImports(() => memory, onOutput || (() => {})),
      korvane: {
        take_bytes(p, n) {
          if (taker.take) taker.take(new Uint8Array(memory.buffer, p, n).slice());
        },
      },
    };
    const compiled = source instanceof WebAssembly.Module ? source : await WebAssembly.compile(source);
    const instance = await WebAssembly.instantiate(compiled, imports);
    memory = instance.exports.memory;
    instance.exports._initialize();
    return new Korvane(instance, taker);
  }

  const api = { loadKorvane, Korvane, KorvaneExit };
  if (typeof module === "object" && module.exports) module.exports = api;
  else root.KorvaneLoader = api;
})(typeof self !== "undefined" ? self : this);
