// What the page tests share: their report (ok / FAIL lines and the count),
// the native viewer run headless with the same keys, and the page's side:
// its state, settling after a key, typing, its rows and colours against the
// native ones.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { pressKey, sleep } from './cdp.mjs';

// ---- the report ---------------------------------------------------------

export const report = { passes: 0, failures: 0 };

export function check(ok, what, detail = '') {
  if (ok) {
    ++report.passes;
    console.log(`ok: ${what}`);
  } else {
    ++report.failures;
    console.log(`FAIL: ${what}${detail ? `\n${detail}` : ''}`);
  }
  return ok;
}

// Runs `main`, ending the run before ctest's own timeout (`limitMs`) would
// kill it, so that the browser is ended with it; exits with the result.
export async function runTest(main, limitMs) {
  setTimeout(() => {
    console.log(`FAIL: the run took longer than ${limitMs / 1000} s\n${report.passes} passed, ${report.failures + 1} failed`);
    process.exit(1);
  }, limitMs).unref();
  try {
    await main();
  } catch (error) {
    check(false, 'the run went to its end', `  ${error.stack || error.message}`);
  }
  console.log(`${report.passes} passed, ${report.failures} failed`);
  process.exit(report.failures === 0 ? 0 : 1);
}

export function pageUrl(pagePath, query) {
  return `${pathToFileURL(path.resolve(pagePath)).href}?${new URLSearchParams(query)}`;
}

// ---- the native side ----------------------------------------------------

// The native programs of `binDir`, run headless in folders of `work` with
// `settings` (the page's address has the same) and a screen of `rows`.
export function nativeSide({ binDir, work, settings, rows }) {
  let runs = 0;
  // Runs a native program headless with `keys`; returns its snapshot's path,
  // the folder it ran in and its stderr. `pinnedClock`: the time of day held
  // at the epoch, as the page's test holds it, so PLASMA grows the same cloud.
  function runNative(program, keys, { snapshot = 'txt', pinnedClock = false, env = {} } = {}) {
    const cwd = path.join(work, `native-${++runs}`);
    fs.mkdirSync(cwd);
    const snapshotPath = path.join(cwd, `snapshot.${snapshot}`);
    const sanitizers = {};
    for (const name of ['ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'])
      if (process.env[name]) sanitizers[name] = process.env[name];
    // faketime is preloaded ahead of a sanitized program's runtime.
    if (pinnedClock) sanitizers.ASAN_OPTIONS = [sanitizers.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':');
    const environment = { PATH: process.env.PATH, HOME: work, TZ: 'UTC', VELLUM_PRINTER: path.join(cwd, 'lpt1.prn'),
      ...sanitizers, ...settings, ...env,
      VELLUM_DISPLAY: 'headless', VELLUM_KEYS: keys, VELLUM_SNAPSHOT: snapshotPath };
    const executable = path.join(binDir, program);
    const [command, args] = pinnedClock
      ? ['faketime', ['-f', '1970-01-01 00:00:00', executable]]
      : [executable, []];
    const run = spawnSync(command, args, { cwd, env: environment, encoding: 'utf8', timeout: 60000 });
    if (run.error?.code === 'ENOENT' && pinnedClock)
      throw new Error('faketime is not installed (scripts/install-deps installs it)');
    if (run.error) throw new Error(`cannot run ${command}: ${run.error.message}`);
    // 124: the key script was used up with the program still waiting.
    const ended = run.status === 0 || run.status === 124;
    return { ended, status: run.status, stderr: run.stderr, cwd, snapshot: snapshotPath };
  }

  // The text rows of the native viewer after `keys`, and their attributes.
  function nativeRows(keys, env = {}) {
    const run = runNative('vellum', keys, { env });
    if (!run.ended || !fs.existsSync(run.snapshot))
      throw new Error(`native vellum with keys '${keys}' ended with ${run.status}: ${run.stderr}`);
    const lines = fs.readFileSync(run.snapshot, 'utf8').split('\n');
    // After the text rows and a blank line: each row's attributes, two hex digits a cell.
    const attributes = lines.slice(rows + 1, 2 * rows + 1).map((l) => l.match(/../g).map((h) => parseInt(h, 16)));
    return { rows: lines.slice(0, rows), attributes, cwd: run.cwd };
  }

  return { runNative, nativeRows };
}

// ---- the page side ------------------------------------------------------

export const dataset = 'document.documentElement.dataset';

export async function pageRows(page) {
  return page.evaluate(`[...document.querySelectorAll('#screen > div')].map((row) => row.textContent)`);
}

export async function state(page) {
  return page.evaluate(`(({ vellumState, vellumPresents, vellumMode, vellumWaiting }) =>
    ({ state: vellumState, presents: vellumPresents, mode: vellumMode, waiting: vellumWaiting }))(${dataset})`);
}

// Waits until the program waits for a key and has presented nothing for
// 100 ms, and either presented since `before` or had 1 s to do so (a key
// that changes nothing).
export async function settle(page, before, timeoutMs = 15000) {
  const start = Date.now();
  let last = '', since = start;
  for (;;) {
    const s = await state(page);
    const key = JSON.stringify(s);
    if (key !== last) {
      last = key;
      since = Date.now();
    }
    const now = Date.now();
    if (s.waiting === '1' && now - since >= 100 && (s.presents !== before || now - start >= 1000)) return s;
    if (now - start > timeoutMs) throw new Error(`the page did not settle within ${timeoutMs} ms: ${key}`);
    await sleep(15);
  }
}

// Opens `url` in `page` and waits for the program's first screen.
export async function openPage(page, url) {
  await page.navigate(url);
  await page.waitFor(`${dataset}.vellumState === 'running'`, { what: 'vellumState "running"', timeoutMs: 30000 });
  await settle(page, '0');
}

// One turn of the mouse wheel over the middle of the screen.
async function turnWheel(page, down) {
  const { x, y } = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  await page.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX: 0, deltaY: down ? 100 : -100 });
}

// Types each key of `keys` (a key script without pauses; WheelUp and
// WheelDown turn the wheel), letting the page settle after each, as a
// reader would type.
export async function typeKeys(page, keys) {
  for (const token of keys.split(/\s+/).filter(Boolean)) {
    const { presents } = await state(page);
    if (token === 'WheelDown' || token === 'WheelUp') await turnWheel(page, token === 'WheelDown');
    else await pressKey(page, token);
    await settle(page, presents);
  }
}

export function compareRows(what, got, want) {
  if (!Array.isArray(got) || got.length !== want.length)
    return check(false, what, `  the page has ${got?.length} rows, the native viewer ${want.length}`);
  const wrong = [];
  for (let i = 0; i < want.length; ++i)
    if (got[i] !== want[i]) wrong.push(`  row ${i + 1}\n    page:   |${got[i]}|\n    native: |${want[i]}|`);
  return check(wrong.length === 0, what, wrong.slice(0, 4).join('\n') + (wrong.length > 4 ? `\n  (${wrong.length} rows differ)` : ''));
}

// The 16 text colours as the VGA shows them.
export const kVgaColours = [
  [0, 0, 0], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170],
  [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85],
  [255, 255, 255]];

// Every cell's colours on the page, as the browser computes them, against
// the attributes of the native snapshot (bit 7 blinks: the background is
// the low three bits).
export async function compareColours(what, page, attributes) {
  const cells = await page.evaluate(`[...document.querySelectorAll('#screen > div')].map((row) =>
    [...row.children].flatMap((span) => { const s = getComputedStyle(span);
      return Array.from(span.textContent, () => [s.color, s.backgroundColor]); }))`);
  const rgb = (c) => `rgb(${c.join(', ')})`;
  const wrong = [];
  attributes.forEach((row, y) => row.forEach((attr, x) => {
    const want = [rgb(kVgaColours[attr & 15]), rgb(kVgaColours[(attr >> 4) & 7])];
    const got = cells[y]?.[x];
    if (!got || got[0] !== want[0] || (got[1] !== want[1] && got[1] !== rgb(kVgaColours[(attr >> 4) & 15])))
      wrong.push(`  cell ${x + 1},${y + 1} attribute ${attr.toString(16)}: page ${got}, VGA ${want}`);
  }));
  return check(wrong.length === 0, what, wrong.slice(0, 4).join('\n') + (wrong.length > 4 ? `\n  (${wrong.length} cells differ)` : ''));
}
