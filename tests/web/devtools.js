// A small driver for headless Chromium over the DevTools protocol, through a pipe (no ports, no
// packages): start the browser, open a page, read its console, tap, screenshot.
//
//   const browser = await Browser.launch(chromiumPath);
//   const page = await browser.newPage();
//   await page.goto('http://127.0.0.1:8000/');
//   const line = await page.waitForConsole(text => text.startsWith('{'), 30000);
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  static async launch(executable, { width = 1280, height = 720, touch = false } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'castle-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      // Software WebGL: the headless browser has no GPU.
      '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
      // Keep the game's frames coming although nobody looks at the window.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    ];
    if (touch) args.push('--touch-events=enabled');
    // Chromium refuses to start as root with its sandbox on; nobody else needs it off.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    child.stderr.on('data', d => { browser.stderr += d; });
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise(resolve => child.on('exit', resolve));
    let buffer = '';
    child.stdio[4].on('data', chunk => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', code => {
      for (const { reject } of this.pending.values()) reject(new Error(`chromium exited (${code}): ${this.stderr.slice(-2000)}`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A browser context of its own: its pages share their storage with each other only.
  async newContext() {
    const { browserContextId } = await this.send('Target.createBrowserContext');
    return browserContextId;
  }

  // A new tab in front of the others (which the browser then hides), or a window of its own.
  async newPage({ context = undefined, newWindow = false } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank', browserContextId: context, newWindow });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    this.listeners.push(m => { if (m.sessionId === sessionId) page.onEvent(m); });
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise(r => setTimeout(r, 3000))]);
    } catch (e) { /* already gone */ }
    await Promise.race([this.exited, new Promise(r => setTimeout(r, 3000))]);
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];       // every console line and uncaught error, in order
    this.waiters = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  onEvent(m) {
    let text = null;
    if (m.method === 'Runtime.consoleAPICalled') {
      text = m.params.args.map(a => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
    } else if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      text = 'uncaught: ' + ((d.exception && d.exception.description) || d.text);
    }
    if (text === null) return;
    this.console.push(text);
    for (const w of this.waiters.slice()) {
      if (w.test(text)) {
        this.waiters.splice(this.waiters.indexOf(w), 1);
        w.resolve(text);
      }
    }
  }

  // Resolves with the first console line from now on (or already seen after `from`) that passes.
  waitForConsole(test, timeoutMs, from = this.console.length) {
    const seen = this.console.slice(from).find(test);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const waiter = { test, resolve };
      this.waiters.push(waiter);
      setTimeout(() => {
        const i = this.waiters.indexOf(waiter);
        if (i < 0) return;
        this.waiters.splice(i, 1);
        reject(new Error(`no matching console line within ${timeoutMs} ms; the page said:\n  ` +
                         this.console.slice(-30).join('\n  ')));
      }, timeoutMs);
    });
  }

  async goto(url) {
    const result = await this.send('Page.navigate', { url });
    if (result.errorText) throw new Error(`cannot open ${url}: ${result.errorText}`);
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Runs `script` first in every page opened while `body` runs.
  async whileInEveryPage(script, body) {
    const { identifier } = await this.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    try {
      return await body();
    } finally {
      await this.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    }
  }

  // Resolves with the value of `expression` once it is truthy.
  async waitFor(expression, timeoutMs) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression).catch(() => null);
      if (value) return value;
      if (Date.now() > end) throw new Error(`still false after ${timeoutMs} ms: ${expression}`);
      await new Promise(r => setTimeout(r, 100));
    }
  }

  // Brings the tab to the front (the one that was there is hidden).
  activate() { return this.browser.send('Target.activateTarget', { targetId: this.targetId }); }
  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }); }

  // A key down and up, as a person presses it.
  async press(key, code, keyCode) {
    for (const type of ['keyDown', 'keyUp'])
      await this.send('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A finger down and up at a point of the page, in CSS pixels.
  async tap(x, y) {
    const point = [{ x, y, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
}

module.exports = { Browser };
