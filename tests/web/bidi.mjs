// A small WebDriver BiDi client for the page's tests in Firefox (it has no
// DevTools protocol): starts firefox-esr headless on a fresh profile, talks
// to it over its WebSocket (node's own, --experimental-websocket), and ends
// it with its whole process group, on failure too.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { connectOrEnd, endBrowser, programOnPath, sleep } from './cdp.mjs';

// Firefox as Debian installs it, or FIREFOX from the environment; null
// where there is none.
export function firefoxPath() {
  return programOnPath(process.env.FIREFOX || 'firefox-esr');
}

// No first-run pages, updates or reports: a browser that only shows the page.
const kPreferences = [
  'user_pref("browser.shell.checkDefaultBrowser", false);',
  'user_pref("browser.startup.homepage_override.mstone", "ignore");',
  'user_pref("browser.aboutwelcome.enabled", false);',
  'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
  'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
  'user_pref("app.update.disabledForTesting", true);',
  'user_pref("browser.safebrowsing.update.enabled", false);',
  'user_pref("network.connectivity-service.enabled", false);',
  'user_pref("extensions.update.enabled", false);',
].join('\n');

const running = new Set();
process.on('exit', () => {
  for (const browser of running) browser.kill();
});

class Firefox {
  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.stderr = '';
  }

  async connect(timeoutMs) {
    const address = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`firefox gave no WebDriver BiDi address within ${timeoutMs} ms: ${this.stderr.slice(-2000)}`)), timeoutMs);
      this.child.stderr.on('data', (chunk) => {
        this.stderr = (this.stderr + chunk).slice(-20000);
        const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(this.stderr);
        if (found) {
          clearTimeout(timer);
          resolve(found[1]);
        }
      });
      this.child.on('exit', (code, signal) => {
        clearTimeout(timer);
        reject(new Error(`firefox ended at start (${code ?? signal}): ${this.stderr.slice(-2000)}`));
      });
    });
    this.socket = new WebSocket(`${address}/session`);
    await new Promise((resolve, reject) => {
      this.socket.onopen = resolve;
      this.socket.onerror = () => reject(new Error('cannot open the WebDriver BiDi connection'));
    });
    this.socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      const waiter = message.id !== undefined && this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.type === 'error') waiter.reject(new Error(`${waiter.method}: ${message.error}: ${message.message}`));
      else waiter.resolve(message.result);
    };
    await this.send('session.new', { capabilities: {} });
    const { contexts } = await this.send('browsingContext.getTree', {});
    this.context = contexts[0].context;
  }

  send(method, params = {}) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify({ id, method, params }));
    });
  }

  // The value of a JavaScript expression in the page (promises awaited),
  // carried as JSON.
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context },
      awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.text}`);
    return result.value === undefined ? undefined : JSON.parse(result.value);
  }

  async navigate(url) {
    await this.send('browsingContext.navigate', { context: this.context, url, wait: 'complete' });
  }

  async waitFor(expression, { timeoutMs = 10000, what = expression } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
      await sleep(20);
    }
  }

  // The viewport in CSS pixels, each `scale` device pixels.
  async setViewport(width, height, scale) {
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height }, devicePixelRatio: scale });
  }

  // Presses and releases keys, each a WebDriver key value ("\uE015" is Down).
  async press(...keys) {
    const actions = keys.flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]);
    await this.send('input.performActions', { context: this.context, actions: [{ type: 'key', id: 'keys', actions }] });
  }

  // A PNG of the viewport, in device pixels.
  async screenshot(file) {
    const { data } = await this.send('browsingContext.captureScreenshot', { context: this.context });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  kill() {
    running.delete(this);
    endBrowser(this.child, this.socket, [this.profile]);
  }
}

// Starts firefox headless on a fresh profile (its temporary files in it)
// and connects to it.
export async function launchFirefox({ width = 1280, height = 900, timeoutMs = 30000 } = {}) {
  const executable = firefoxPath();
  if (!executable) throw new Error('firefox-esr is not installed (scripts/install-deps installs it; FIREFOX names another)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-firefox-'));
  fs.writeFileSync(path.join(profile, 'user.js'), `${kPreferences}\n`);
  const scratch = path.join(profile, 'tmp');
  fs.mkdirSync(scratch);
  const args = ['--headless', '--remote-debugging-port=0', '--no-remote', '--profile', profile,
                `--width=${width}`, `--height=${height}`];
  const env = { ...process.env, TMPDIR: scratch, MOZ_CRASHREPORTER_DISABLE: '1' };
  const child = spawn(executable, args, { detached: true, env, stdio: ['ignore', 'ignore', 'pipe'] });
  const browser = new Firefox(child, profile);
  running.add(browser);
  child.on('error', () => {});
  return connectOrEnd(browser, timeoutMs);
}
