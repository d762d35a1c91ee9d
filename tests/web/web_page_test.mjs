// The web page in a real browser (headless chromium), checked against
// the native viewer's headless runs of the same keys: the section menu, a
// page down, a search, a save and a print job (the downloaded bytes), PLASMA
// launched from the page (a canvas frame against the headless PNG of the
// same virtual time) and the return to the same page; a bad setting shows
// Linux's error.
// A screenshot of each state goes to SHOTS_DIR.
//   node --experimental-websocket web_page_test.mjs PAGE BIN_DIR SHOTS_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, pressKey } from './cdp.mjs';
import {
  check, compareColours, compareRows, dataset, nativeSide, openPage, pageRows, pageUrl as pageAddress, runTest, settle,
  state, typeKeys,
} from './page_helpers.mjs';
import { readPng } from './png.mjs';

const [pagePath, binDir, shotsDir] = process.argv.slice(2).map((arg) => arg && path.resolve(arg));
if (process.argv.length !== 5) {
  console.error('usage: web_page_test.mjs PAGE BIN_DIR SHOTS_DIR');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) {
  console.error(`FAIL: ${pagePath} is missing (make web builds it)`);
  process.exit(1);
}
fs.mkdirSync(shotsDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-web-test-'));
const downloadDir = path.join(work, 'downloads');
fs.mkdirSync(downloadDir);
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

// The same settings on both sides: 25 rows, saved text as CP437 (so the
// download is compared byte for byte, not through a text decoding).
const settings = { VELLUM_ROWS: '25', VELLUM_SAVE: 'cp437' };
const rows = 25;
// Where the page's key script ends, in virtual ms: PLASMA's frame of then.
const kPlasmaMs = 3000;
// Below the test's TIMEOUT in tests/web/CMakeLists.txt.
const kRunLimitMs = 200000;
const { runNative, nativeRows } = nativeSide({ binDir, work, settings, rows });

// ---- the page side ------------------------------------------------------

// A screenshot of the element, 640 pixels wide, as the README shows it.
// The text screen is taken as the page draws it and made smaller after
// (its rows are whole pixels only at the page's own scale); the canvas is
// taken at the smaller scale, pixel for pixel of its frame.
async function shot(page, name, selector) {
  const rect = await page.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return { x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height }; })()`);
  const file = path.join(shotsDir, name);
  const text = selector === '#screen';
  await page.screenshot(file, rect.width > 0 && rect.height > 0 ? { ...rect, scale: text ? 1 : 640 / rect.width } : undefined);
  if (text) {
    const made = spawnSync('convert', [file, '-filter', 'Box', '-resize', '640x', file],
      { env: { ...process.env, LC_ALL: 'C' }, encoding: 'utf8' });
    if (made.status !== 0) console.log(`(the screenshot stays at its size: convert: ${made.error?.message || made.stderr})`);
  }
  console.log(`screenshot: ${file}`);
}

// Types `keys`, the last of which makes the page offer a download; checks
// its name and that its bytes are those of the native file `nativeFile`.
async function downloadCheck(page, keys, name, nativeFile, what) {
  const tokens = keys.split(' ');
  await typeKeys(page, tokens.slice(0, -1).join(' '));
  const willBegin = page.browser.waitEvent('Browser.downloadWillBegin', { timeoutMs: 15000 });
  const finished = page.browser.waitEvent('Browser.downloadProgress', {
    accept: (p) => p.state === 'completed' || p.state === 'canceled', timeoutMs: 15000 });
  await typeKeys(page, tokens[tokens.length - 1]);
  let begin, progress;
  try {
    begin = await willBegin;
    progress = await finished;
  } catch (error) {
    return check(false, `${what} is offered as a download`, `  ${error.message}`);
  }
  check(begin.suggestedFilename === name, `${what} is downloaded as ${name}`, `  named ${begin.suggestedFilename}`);
  const got = fs.readFileSync(path.join(downloadDir, begin.suggestedFilename));
  fs.rmSync(path.join(downloadDir, begin.suggestedFilename));
  const want = fs.readFileSync(nativeFile);
  return check(progress.state === 'completed' && Buffer.compare(got, want) === 0,
    `${what}: the download is the bytes the native viewer writes`,
    `  page: ${got.length} bytes, native: ${want.length} bytes; first bytes\n    page:   ${got.subarray(0, 48).toString('hex')}\n    native: ${want.subarray(0, 48).toString('hex')}`);
}

// The canvas's picture and the virtual clock, read in one go.
const captureFrame = `(() => {
  const canvas = document.getElementById('frame');
  const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let text = '';
  for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
  return { ms: window.vellumVirtualMs(), width: canvas.width, height: canvas.height, pixels: btoa(text),
           mode: document.documentElement.dataset.vellumMode,
           screenHidden: getComputedStyle(document.getElementById('screen')).display === 'none',
           canvasShown: getComputedStyle(canvas).display !== 'none',
           aspect: canvas.getBoundingClientRect().width / canvas.getBoundingClientRect().height };
})()`;

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4)
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

function nativePlasma(elapsedMs) {
  const run = runNative('plasma', `+${elapsedMs} Left`, { snapshot: 'png', pinnedClock: true });
  if (!run.ended || !fs.existsSync(run.snapshot))
    throw new Error(`native plasma ended with ${run.status}: ${run.stderr}`);
  return readPng(run.snapshot);
}

// ---- the run ------------------------------------------------------------

const menuKeys = Array(15).fill('Down').join(' ');
const steps = {
  page: 'Down Down Down Enter PgDn',
  search: 'F r e t r a c e Enter G',
  save: 'T S p a g e . t x t Enter',
  // PCL, this screen, the page length and the other answers as offered.
  print: 'P H C Enter Enter Enter',
  launchList: `M Home ${menuKeys} Enter PgDn PgDn PgDn x`,
};

const pageUrl = (query) => pageAddress(pagePath, query);

async function main() {
  const browser = await launchBrowser();
  try {
    // A bad setting: the page shows what Linux prints.
    {
      const run = runNative('vellum', '+0', { env: { VELLUM_ROWS: '33' } });
      const message = run.stderr.trim().split('\n')[0];
      const page = await browser.newPage();
      await page.navigate(pageUrl({ VELLUM_ROWS: '33' }));
      let shown = false;
      try {
        shown = await page.waitFor(`document.body.innerText.includes(${JSON.stringify(message)})`, { timeoutMs: 10000 });
      } catch {}
      check(run.status === 2 && shown, 'VELLUM_ROWS=33 shows the error Linux prints',
        `  native (${run.status}): ${message}\n  page: ${(await page.evaluate('document.body.innerText')).slice(0, 300)}`);
      await page.close();
    }

    const page = await browser.newPage();
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadDir, eventsEnabled: true });
    await openPage(page, pageUrl({ ...settings, clock: 'virtual', keys: `+${kPlasmaMs}` }));

    // The section menu.
    let script = '+0';
    const menu = nativeRows(script);
    compareRows('the section menu is the native one', await pageRows(page), menu.rows);
    await compareColours('every cell of the menu in the VGA colours of its attribute', page, menu.attributes);
    await shot(page, 'web-menu.png', '#screen');

    // A page down in an article.
    script = steps.page;
    await typeKeys(page, steps.page);
    const article = nativeRows(script);
    compareRows('a page of "Mode 13h" is the native one', await pageRows(page), article.rows);
    await compareColours('every cell of the page in the VGA colours of its attribute', page, article.attributes);
    await shot(page, 'web-page.png', '#screen');

    // A search.
    script += ` ${steps.search}`;
    await typeKeys(page, steps.search);
    compareRows('the search lands where the native one does', await pageRows(page), nativeRows(script).rows);

    // A save and a print job: each download holds the bytes the native
    // viewer writes. (The native script waits a little after each, since
    // their watch for Esc takes keys that are typed ahead.)
    script += ` ${steps.save} +50`;
    let native = nativeRows(script);
    await downloadCheck(page, steps.save, 'page.txt', path.join(native.cwd, 'page.txt'), 'the saved file');
    compareRows('the screen after the save is the native one', await pageRows(page), native.rows);

    script += ` ${steps.print} +50`;
    native = nativeRows(script);
    await downloadCheck(page, steps.print, 'vellum.prn', path.join(native.cwd, 'lpt1.prn'), 'the PCL print job');
    compareRows('the screen after printing is the native one but for where the job went', (await pageRows(page)).slice(0, -1),
      native.rows.slice(0, -1));

    // PLASMA from its article's link, with the time of day held at the
    // epoch as the native run holds it, so that both grow the same cloud.
    // The page's key script ends at kPlasmaMs: there its virtual time stands
    // still, showing what the program has drawn up to then, and waits for
    // the reader.
    script += ` ${steps.launchList}`;
    await typeKeys(page, steps.launchList);
    compareRows('the launch list on the PLASMA article is the native one', await pageRows(page), nativeRows(script).rows);
    const before = await state(page);
    const launchedAt = await page.evaluate('window.vellumVirtualMs()');
    await page.evaluate('window.vellumRealDateNow = Date.now; Date.now = () => 0');
    await pressKey(page, 'x');
    await page.waitFor(`${dataset}.vellumMode === '13h' && ${dataset}.vellumWaiting === '1' &&
      Number(${dataset}.vellumPresents) > ${Number(before.presents) + 10}`,
      { what: `PLASMA in mode 13h, standing still at ${kPlasmaMs} virtual ms`, timeoutMs: 30000 });
    const frame = await page.evaluate(captureFrame);
    await page.evaluate('Date.now = window.vellumRealDateNow');
    await shot(page, 'web-plasma.png', '#frame');
    check(frame.mode === '13h' && frame.screenHidden && frame.canvasShown && frame.width === 320 && frame.height === 200 &&
      Math.abs(frame.aspect - 4 / 3) < 0.01,
      'PLASMA shows in the 320 x 200 canvas at 4:3, the text screen hidden', `  ${JSON.stringify({ ...frame, pixels: undefined })}`);
    // Nearest scaling: the canvas on the screen has no colour the frame has
    // not (smoothing would blend neighbouring shades into new ones).
    {
      const rect = await page.evaluate(`(() => { const r = document.getElementById('frame').getBoundingClientRect();
        return { x: Math.ceil(r.left), y: Math.ceil(r.top), width: Math.floor(r.width) - 2, height: Math.floor(r.height) - 2 }; })()`);
      const file = path.join(work, 'canvas-on-screen.png');
      await page.screenshot(file, rect);
      const shown = readPng(file).rgba;
      const colours = new Set();
      const framePixels = Buffer.from(frame.pixels, 'base64');
      for (let i = 0; i < framePixels.length; i += 4)
        colours.add((framePixels[i] << 16) | (framePixels[i + 1] << 8) | framePixels[i + 2]);
      let foreign = 0;
      for (let i = 0; i < shown.length; i += 4)
        if (!colours.has((shown[i] << 16) | (shown[i + 1] << 8) | shown[i + 2])) ++foreign;
      check(foreign === 0, 'the canvas is scaled to the screen with nearest scaling',
        `  ${foreign} of ${shown.length / 4} pixels on the screen have a colour the frame has not`);
    }
    check(frame.ms === kPlasmaMs, `the virtual clock stands still at the end of the key script (${kPlasmaMs} ms)`,
      `  it stands at ${frame.ms} ms`);
    // Natively a key at that very moment would end PLASMA before it draws
    // what it draws then; a key 1 ms later comes after all of it.
    const elapsed = Math.round(frame.ms - launchedAt);
    const got = Buffer.from(frame.pixels, 'base64');
    const want = nativePlasma(elapsed + 1);
    const wrong = want.width === 320 && want.height === 200 ? differingPixels(got, want.rgba) : -1;
    let detail = `  ${wrong} of 64000 pixels differ from the headless frame ${elapsed} ms after the launch`;
    if (wrong !== 0) {
      for (let shift = -100; shift <= 100; shift += 20) {
        if (shift === 0 || elapsed + shift < 0) continue;
        if (differingPixels(got, nativePlasma(elapsed + shift + 1).rgba) === 0)
          detail += `\n  it is the headless frame at ${elapsed + shift} ms (the page's clock is ${shift} ms away)`;
      }
    }
    check(wrong === 0, `the canvas is the headless PLASMA frame of the same virtual time (${elapsed} ms after the launch)`, detail);

    // Left ends PLASMA, and the reader is back on the same page.
    await pressKey(page, 'Left');
    await page.waitFor(`${dataset}.vellumMode === 'text'`, { what: 'the text mode again', timeoutMs: 15000 });
    await settle(page, '');
    script += ` x +${elapsed + 1} Left`;
    compareRows('back from PLASMA on the same page, as natively', await pageRows(page), nativeRows(script).rows);
    await shot(page, 'web-return.png', '#screen');

    // The keys the browser would take or that have no character, each
    // against the native viewer after the same keys, in a tab of its own.
    const keysPage = await browser.newPage();
    await openPage(keysPage, pageUrl({ ...settings, clock: 'virtual' }));
    let keys = 'Down Down Down Enter';
    await typeKeys(keysPage, keys);
    const wrongKeys = [];
    for (const token of ['C-PgDn', 'C-PgUp', 'End', 'Home', 'PgDn', 'PgUp', 'Tab', 'C-Right', 'S-Tab', 'Right',
                         'Del', 'Left', 'WheelDown', 'WheelDown', 'WheelUp', 'Up', 'F1', 'Esc', 'F10', 'Esc', 'S-F3']) {
      keys += ` ${token}`;
      await typeKeys(keysPage, token);
      // The help window is the page's own (web_reader_test.mjs); the key
      // after it shows the page as it was.
      if (token === 'F1') continue;
      const got = await keysPage.evaluate(`[...document.querySelectorAll('#screen > div')].map((row) => row.textContent)`);
      const want = nativeRows(keys).rows;
      if (JSON.stringify(got) !== JSON.stringify(want)) {
        const row = want.findIndex((text, i) => got[i] !== text);
        wrongKeys.push(`  after ${token}: row ${row + 1}\n    page:   |${got[row]}|\n    native: |${want[row]}|`);
      }
    }
    check(wrongKeys.length === 0, 'the cursor, page, function keys, their Ctrl and Shift forms and the wheel act as natively',
      wrongKeys.slice(0, 4).join('\n'));

    // The text is the page's own: a row can be selected as text.
    const selected = await keysPage.evaluate(`(() => {
      const row = document.querySelectorAll('#screen > div')[2];
      const range = document.createRange();
      range.selectNodeContents(row);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
      return { text: getSelection().toString(), row: row.textContent,
               selectable: getComputedStyle(row).userSelect !== 'none' };
    })()`);
    check(selected.selectable && selected.text === selected.row && selected.text.trim().length > 0,
      'a row of the screen selects as its text', `  ${JSON.stringify(selected)}`);
  } finally {
    browser.kill();
  }
}

await runTest(main, kRunLimitMs);
