// A small DevTools protocol client for the page tests and the page's
// benchmark: starts a headless chromium on a fresh profile, talks to it over
// the browser's WebSocket (node's own, --experimental-websocket), and ends it
// with its whole process group, on failure too.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The program `wanted` (a path, or a name looked up on PATH); null where
// there is none.
export function programOnPath(wanted) {
  if (wanted.includes('/')) return fs.existsSync(wanted) ? wanted : null;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', wanted);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  return null;
}

// Chromium as Debian installs it, or CHROMIUM from the environment.
export function chromiumPath() {
  return programOnPath(process.env.CHROMIUM || 'chromium');
}

// The browser connected, or ended (and the error passed on).
export async function connectOrEnd(browser, timeoutMs) {
  try {
    await browser.connect(timeoutMs);
  } catch (error) {
    browser.kill();
    throw error;
  }
  return browser;
}

// Ends a browser started as the leader of its own process group, with all
// its children, and removes its folders.
export function endBrowser(child, socket, folders) {
  try {
    socket?.close();
  } catch {}
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {}
  for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true, maxRetries: 5 });
}

const running = new Set();

function endAll() {
  for (const browser of running) browser.kill();
}
process.on('exit', endAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    endAll();
    process.exit(128 + os.constants.signals[signal]);
  });
}

// One running browser: its process, its profile and the protocol connection.
class Browser {
  constructor(child, profile, scratch) {
    this.child = child;
    this.profile = profile;
    this.scratch = scratch;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
  }

  // Connects to the browser target named in DevToolsActivePort.
  async connect(timeoutMs) {
    const portFile = path.join(this.profile, 'DevToolsActivePort');
    const deadline = Date.now() + timeoutMs;
    let lines = null;
    while (Date.now() < deadline) {
      if (this.child.exitCode !== null || this.child.signalCode !== null)
        throw new Error(`chromium ended at start (${this.child.exitCode ?? this.child.signalCode}): ${this.stderr.slice(-2000)}`);
      try {
        lines = fs.readFileSync(portFile, 'utf8').split('\n');
        if (lines.length >= 2 && lines[1]) break;
      } catch {}
      lines = null;
      await sleep(25);
    }
    if (!lines) throw new Error(`chromium wrote no DevToolsActivePort within ${timeoutMs} ms: ${this.stderr.slice(-2000)}`);
    this.socket = new WebSocket(`ws://127.0.0.1:${lines[0].trim()}${lines[1].trim()}`);
    await new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error('cannot open the DevTools connection'));
    });
    this.socket.onmessage = (event) => this.receive(JSON.parse(event.data));
    this.socket.onclose = () => {
      for (const { reject } of this.pending.values()) reject(new Error('the DevTools connection closed'));
      this.pending.clear();
    };
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  // One command; `sessionId` for a page's session.
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify(message));
    });
  }

  // Calls `listener` for every event; returns the function that stops it.
  on(listener) {
    this.listeners.push(listener);
    return () => {
      this.listeners = this.listeners.filter((l) => l !== listener);
    };
  }

  // The first event of `method` (in `sessionId`, if given) that `accept`s.
  waitEvent(method, { sessionId, accept = () => true, timeoutMs = 10000 } = {}) {
    return new Promise((resolve, reject) => {
      const stop = this.on((message) => {
        if (message.method !== method || (sessionId && message.sessionId !== sessionId)) return;
        if (!accept(message.params)) return;
        clearTimeout(timer);
        stop();
        resolve(message.params);
      });
      const timer = setTimeout(() => {
        stop();
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
    });
  }

  // A new tab, attached: returns its Page.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    // A tab in the background gets no animation frames.
    await page.send('Page.bringToFront');
    return page;
  }

  // The process ids of the browser and all its children (renderer, GPU...).
  processIds() {
    const parents = new Map();
    for (const entry of fs.readdirSync('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
        const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        parents.set(Number(entry), Number(fields[1]));
      } catch {}
    }
    const ids = [this.child.pid];
    for (let i = 0; i < ids.length; ++i)
      for (const [pid, ppid] of parents) if (ppid === ids[i] && !ids.includes(pid)) ids.push(pid);
    return ids;
  }

  kill() {
    running.delete(this);
    endBrowser(this.child, this.socket, [this.profile, this.scratch]);
  }
}

// One tab, reached through its flat session.
class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  waitEvent(method, options = {}) {
    return this.browser.waitEvent(method, { ...options, sessionId: this.sessionId });
  }

  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }

  // The value of a JavaScript expression in the page (promises awaited).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails)
      throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  // Opens `url` and waits for its load event.
  async navigate(url, timeoutMs = 20000) {
    const loaded = this.waitEvent('Page.loadEventFired', { timeoutMs });
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`cannot open ${url}: ${errorText}`);
    await loaded;
  }

  // Polls `expression` until it is truthy; returns its value. A timeout
  // tells the page's test state as it was then.
  async waitFor(expression, { timeoutMs = 10000, what = expression } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) {
        const seen = await this.evaluate(`JSON.stringify({ ...document.documentElement.dataset,
          virtualMs: window.vellumVirtualMs ? window.vellumVirtualMs() : undefined })`);
        throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}; the page: ${seen}`);
      }
      await sleep(20);
    }
  }

  // A PNG of the page, or of the clip {x, y, width, height, scale}.
  async screenshot(file, clip = undefined) {
    const params = { format: 'png', captureBeyondViewport: true };
    if (clip) params.clip = { scale: 1, ...clip };
    const { data } = await this.send('Page.captureScreenshot', params);
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}

// Starts chromium headless on a fresh profile and connects to it; `scale`:
// the screen's device pixels to a CSS pixel, as a real screen has them (not
// an emulation's).
export async function launchBrowser({ width = 1280, height = 900, scale = 0, timeoutMs = 20000 } = {}) {
  const executable = chromiumPath();
  if (!executable)
    throw new Error('chromium is not installed (scripts/install-deps installs it; CHROMIUM names another)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-chromium-'));
  const args = [
    '--headless=new',
    '--remote-debugging-port=0',
    `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`,
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--mute-audio',
    ...(scale ? [`--force-device-scale-factor=${scale}`] : []),
    'about:blank',
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // Its own temporary files go into a folder that kill() removes, so a
  // browser killed outright leaves nothing behind: the profile's, or, where
  // that path is too long for the singleton socket Chromium makes in it (a
  // socket's address holds 107 bytes), a fresh folder in /tmp.
  const socketRoom = 107 - '/org.chromium.Chromium.XXXXXX/SingletonSocket'.length;
  let scratch = path.join(profile, 'tmp');
  if (scratch.length > socketRoom) scratch = fs.mkdtempSync('/tmp/vellum-chromium-');
  else fs.mkdirSync(scratch);
  const env = { ...process.env, TMPDIR: scratch };
  const child = spawn(executable, args, { detached: true, env, stdio: ['ignore', 'ignore', 'pipe'] });
  const browser = new Browser(child, profile, scratch);
  running.add(browser);
  child.stderr.on('data', (chunk) => {
    browser.stderr = (browser.stderr + chunk).slice(-20000);
  });
  child.on('error', () => {});
  return connectOrEnd(browser, timeoutMs);
}

// Key names as the viewer's key scripts spell them, as the DevTools protocol
// types them: KeyboardEvent.code, key, the Windows key code and the text.
const namedKeys = {
  Up: ['ArrowUp', 'ArrowUp', 38],
  Down: ['ArrowDown', 'ArrowDown', 40],
  Left: ['ArrowLeft', 'ArrowLeft', 37],
  Right: ['ArrowRight', 'ArrowRight', 39],
  PgUp: ['PageUp', 'PageUp', 33],
  PgDn: ['PageDown', 'PageDown', 34],
  Home: ['Home', 'Home', 36],
  End: ['End', 'End', 35],
  Ins: ['Insert', 'Insert', 45],
  Del: ['Delete', 'Delete', 46],
  Esc: ['Escape', 'Escape', 27],
  Enter: ['Enter', 'Enter', 13, '\r'],
  Tab: ['Tab', 'Tab', 9],
  Backspace: ['Backspace', 'Backspace', 8],
  Space: ['Space', ' ', 32, ' '],
};
for (let n = 1; n <= 12; ++n) namedKeys[`F${n}`] = [`F${n}`, `F${n}`, 111 + n];

const punctuation = {
  '.': ['Period', 190], ',': ['Comma', 188], '-': ['Minus', 189], '/': ['Slash', 191],
  ';': ['Semicolon', 186], '=': ['Equal', 187], "'": ['Quote', 222], '[': ['BracketLeft', 219],
  ']': ['BracketRight', 221], '\\': ['Backslash', 220], '`': ['Backquote', 192],
};
const shiftedPunctuation = {
  '?': '/', '_': '-', ':': ';', '+': '=', '"': "'", '{': '[', '}': ']', '|': '\\', '~': '`',
  '!': '1', '@': '2', '#': '3', $: '4', '%': '5', '^': '6', '&': '7', '*': '8', '(': '9', ')': '0',
};

// The key event of one key-script token (a character or a key name with
// S-, C-, A- prefixes); null for a token it does not know.
export function keyEvent(token) {
  let modifiers = 0;
  let name = token;
  while (name.length > 2 && /^[SCA]-/.test(name)) {
    modifiers |= { A: 1, C: 2, S: 8 }[name[0]];
    name = name.slice(2);
  }
  if (namedKeys[name]) {
    const [code, key, keyCode, text] = namedKeys[name];
    return { code, key, windowsVirtualKeyCode: keyCode, text: modifiers & 3 ? undefined : text, modifiers };
  }
  if (name.length !== 1) return null;
  const ch = name;
  const plain = modifiers & 3 ? undefined : ch;
  if (/[a-z]/.test(ch))
    return { code: `Key${ch.toUpperCase()}`, key: ch, windowsVirtualKeyCode: ch.toUpperCase().charCodeAt(0), text: plain, modifiers };
  if (/[A-Z]/.test(ch))
    return { code: `Key${ch}`, key: ch, windowsVirtualKeyCode: ch.charCodeAt(0), text: plain, modifiers: modifiers | 8 };
  if (/[0-9]/.test(ch))
    return { code: `Digit${ch}`, key: ch, windowsVirtualKeyCode: ch.charCodeAt(0), text: plain, modifiers };
  if (punctuation[ch]) {
    const [code, keyCode] = punctuation[ch];
    return { code, key: ch, windowsVirtualKeyCode: keyCode, text: plain, modifiers };
  }
  if (shiftedPunctuation[ch]) {
    const base = keyEvent(shiftedPunctuation[ch]);
    return { ...base, key: ch, text: plain, modifiers: modifiers | 8 };
  }
  return null;
}

// Presses and releases one key in `page`.
export async function pressKey(page, token) {
  const event = keyEvent(token);
  if (!event) throw new Error(`no key event for the key '${token}'`);
  const down = { type: event.text ? 'keyDown' : 'rawKeyDown', ...event };
  if (!event.text) delete down.text;
  await page.send('Input.dispatchKeyEvent', down);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', code: event.code, key: event.key,
    windowsVirtualKeyCode: event.windowsVirtualKeyCode, modifiers: event.modifiers });
}
