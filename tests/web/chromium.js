// Debian's chromium, headless, driven through its own remote protocol over
// a pipe (--remote-debugging-pipe): no driver to download, no port open.
// Every request the page makes for anything but its own file is refused
// and counted.
"use strict";

const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");

// A hang guard, not a measure: no step takes this long even on a machine
// many times busier than usual. A browser that stops answering, or an event
// that never comes, fails the test naming what it waited for, instead of
// holding it until the test runner's own limit.
const STEP_DEADLINE_MS = 600000;

class Chromium {
  // Starts the browser with a profile of its own in folder.
  static async launch(folder) {
    const profile = path.join(folder, "profile");
    fs.mkdirSync(profile, { recursive: true });
    const args = [
      "--headless=new",
      "--remote-debugging-pipe",
      "--user-data-dir=" + profile,
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-default-apps",
      "--disable-extensions",
      "--disable-sync",
      "--disable-gpu",
      "--metrics-recording-only",
      "--password-store=basic",
      // Nowhere to go even if a request slipped past the count.
      "--host-resolver-rules=MAP * ~NOTFOUND",
      "--proxy-server=127.0.0.1:9",
      "--window-size=1000,1300",
      "about:blank",
    ];
    // The sandbox needs a user of its own; root has none to drop to.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    const child = spawn(process.env.KORVANE_CHROMIUM || "chromium", args, {
      stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
    });
    const browser = new Chromium(child);
    await browser.send("Browser.getVersion");
    return browser;
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = "";
    this.ended = null;  // why every answer still awaited will never come
    this.waiting = new Set();  // the reject of each call and event awaited
    this.exited = new Promise((resolve) => child.on("exit", resolve));
    // Writes to a browser that has gone fail through its exit below.
    child.stdio[3].on("error", () => {});
    child.stderr.on("data", (data) => (this.stderr += data));
    let buffered = "";
    child.stdio[4].on("data", (data) => {
      buffered += data.toString("utf8");
      for (let end; (end = buffered.indexOf("\0")) >= 0; ) {
        const message = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.receive(message);
      }
    });
    child.on("exit", (code, signal) => {
      this.ended = new Error("chromium ended (" + (signal || "status " + code) + "): " + this.stderr.slice(-2000));
      for (const reject of [...this.waiting]) reject(this.ended);
    });
  }

  // A promise for what start(resolve, reject) gives, rejected when the
  // browser ends or the step's deadline passes; stop() undoes start.
  awaited(what, start, stop = () => {}) {
    return new Promise((resolve, reject) => {
      if (this.ended) {
        reject(new Error(what + ": " + this.ended.message));
        return;
      }
      let timer = null;
      const settle = (outcome) => (value) => {
        clearTimeout(timer);
        this.waiting.delete(fail);
        stop();
        outcome(value);
      };
      const fail = settle((error) => reject(new Error(what + ": " + error.message)));
      this.waiting.add(fail);
      timer = setTimeout(() => fail(new Error("nothing came in " + STEP_DEADLINE_MS / 1000 + " s")), STEP_DEADLINE_MS);
      start(settle(resolve), fail);
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!call) return;
      if (message.error) call.reject(new Error(call.method + ": " + message.error.message));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners.slice()) listener(message);
  }

  send(method, params = {}, sessionId = undefined, what = method) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return this.awaited(what, (resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    }, () => this.pending.delete(id));
  }

  on(listener) {
    this.listeners.push(listener);
  }

  // The next event that matches.
  event(method, sessionId, matches = () => true) {
    let listener = null;
    const stop = () => {
      const i = this.listeners.indexOf(listener);
      if (i >= 0) this.listeners.splice(i, 1);
    };
    return this.awaited("waiting for " + method, (resolve) => {
      listener = (message) => {
        if (message.method !== method || (sessionId && message.sessionId !== sessionId)) return;
        if (matches(message.params)) resolve(message.params);
      };
      this.listeners.push(listener);
    }, stop);
  }

  async newPage(allowedUrl) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, allowedUrl);
    await page.start();
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), this.exited]);
    } catch (e) {
      this.child.kill("SIGKILL");
    }
    await this.exited;
  }
}

class Page {
  constructor(browser, sessionId, allowedUrl) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.allowedUrl = allowedUrl;
    this.refused = [];
    this.errors = [];
    this.consoleErrors = [];
  }

  send(method, params = {}, what = method) {
    return this.browser.send(method, params, this.sessionId, what);
  }

  event(method, matches) {
    return this.browser.event(method, this.sessionId, matches);
  }

  async start() {
    this.browser.on((message) => {
      if (message.sessionId !== this.sessionId) return;
      if (message.method === "Fetch.requestPaused") this.onRequest(message.params);
      if (message.method === "Network.requestWillBeSent") this.onNetwork(message.params);
      if (message.method === "Runtime.exceptionThrown") this.errors.push(message.params.exceptionDetails);
      if (message.method === "Runtime.consoleAPICalled" && message.params.type === "error")
        this.consoleErrors.push(message.params.args.map((a) => a.value).join(" "));
    });
    await this.send("Fetch.enable", { patterns: [{ urlPattern: "*" }] });
    await this.send("Network.enable");
    await this.send("Page.enable");
    await this.send("Runtime.enable");
  }

  // The page's own file goes through; anything else is refused and counted.
  onRequest(params) {
    if (params.request.url === this.allowedUrl) {
      this.send("Fetch.continueRequest", { requestId: params.requestId }).catch(() => {});
      return;
    }
    this.refused.push(params.request.url);
    this.send("Fetch.failRequest", { requestId: params.requestId, errorReason: "BlockedByClient" }).catch(() => {});
  }

  // What the network layer saw, whatever the fetch layer let through.
  onNetwork(params) {
    const url = params.request.url;
    if (url === this.allowedUrl || /^(data|blob):/.test(url)) return;
    if (!this.refused.includes(url)) this.refused.push(url);
  }

  async navigate(url) {
    const loaded = this.event("Page.loadEventFired");
    await this.send("Page.navigate", { url });
    await loaded;
  }

  // The value of an expression in the page (a promise is awaited).
  async evaluate(expression, what = "evaluating " + expression.slice(0, 300)) {
    const result = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true, userGesture: true },
      what);
    if (result.exceptionDetails) throw new Error("in the page: " + JSON.stringify(result.exceptionDetails).slice(0, 600));
    return result.result.value;
  }

  // Waits until an expression is true in the page, checking as the page
  // draws frames and changes; the page is never given a fixed time.
  waitFor(expression) {
    return this.evaluate(`new Promise((resolve) => {
      let done = false;
      const observer = new MutationObserver(() => check());
      const check = () => {
        if (done) return;
        if (${expression}) {
          done = true;
          observer.disconnect();
          resolve(true);
        } else {
          requestAnimationFrame(check);
        }
      };
      observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
      check();
    })`, "waiting for " + expression);
  }

  async key(key, options = {}) {
    const codes = { Enter: 13, Escape: 27, Tab: 9, ArrowDown: 40, ArrowUp: 38, ArrowLeft: 37, ArrowRight: 39, " ": 32 };
    const code = codes[key] || key.toUpperCase().charCodeAt(0);
    const modifiers = (options.alt ? 1 : 0) | (options.ctrl ? 2 : 0) | (options.shift ? 8 : 0);
    const text = key === "Enter" ? "\r" : key.length === 1 && !options.ctrl && !options.alt ? key : undefined;
    // The key's place: options.code where the layout types another letter there.
    const base = { key, code: options.code || (key.length === 1 ? "Key" + key.toUpperCase() : key), windowsVirtualKeyCode: code, modifiers };
    await this.send("Input.dispatchKeyEvent", Object.assign({ type: text ? "keyDown" : "rawKeyDown", text }, base));
    await this.send("Input.dispatchKeyEvent", Object.assign({ type: "keyUp" }, base));
  }

  async type(text) {
    await this.send("Input.insertText", { text });
  }

  // Types a text a key at a time, as a user does.
  async typeKeys(text) {
    for (const ch of text) {
      await this.send("Input.dispatchKeyEvent", { type: "keyDown", text: ch, key: ch, unmodifiedText: ch });
      await this.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch });
    }
  }

  async doubleClick(x, y) {
    for (const clickCount of [1, 2]) {
      await this.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", clickCount });
      await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", clickCount });
    }
  }
}

module.exports = { Chromium };
