// The page for every reader, in a headless chromium through the DevTools
// protocol, against the native viewer's headless runs of the same keys where
// there is one: what a screen reader is given (the accessibility tree and
// the live region), a phone's taps, swipes, key bar and text input, the text
// size at 200 % zoom, the screen's colours under forced colours and no blink
// under reduced motion, the keys left to the browser, the page's help, the
// text a copy gives, and the box lines' rows without gaps.
//   node --experimental-websocket web_reader_test.mjs PAGE BIN_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchBrowser, pressKey, sleep } from './cdp.mjs';
import {
  check, compareColours, compareRows, dataset, gapsIn, kThroughCells, leftToBrowser, nativeSide, openPage, pageRows,
  pageUrl, runTest, settle, state, typeKeys,
} from './page_helpers.mjs';
import { readPng } from './png.mjs';

const [pagePath, binDir] = process.argv.slice(2).map((arg) => arg && path.resolve(arg));
if (process.argv.length !== 4) {
  console.error('usage: web_reader_test.mjs PAGE BIN_DIR');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) {
  console.error(`FAIL: ${pagePath} is missing (make web builds it)`);
  process.exit(1);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-reader-test-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

const settings = { VELLUM_ROWS: '25' };
const { runNative, nativeRows } = nativeSide({ binDir, work, settings, rows: 25 });
const address = (query = {}) => pageUrl(pagePath, { ...settings, clock: 'virtual', ...query });
// Below the test's TIMEOUT in tests/web/CMakeLists.txt.
const kRunLimitMs = 200000;

const kMenuToMode13h = 'Down Down Down Enter';
const kToPlasmaList = `M Home ${Array(15).fill('Down').join(' ')} Enter PgDn PgDn PgDn x`;

// Every text the live region is given, in order, kept in window.heard.
const kListen = `document.addEventListener('DOMContentLoaded', () => {
  window.heard = [];
  const region = document.getElementById('spoken');
  new MutationObserver(() => { if (region.textContent) heard.push(region.textContent); })
    .observe(region, { childList: true, characterData: true, subtree: true });
});`;

async function listeningPage(browser) {
  const page = await browser.newPage();
  await page.send('Page.addScriptToEvaluateOnNewDocument', { source: kListen });
  return page;
}

// Waits until the live region has said `want` (a string it includes) since
// the last call; returns what it said.
async function heard(page, want, what) {
  let said = [];
  try {
    await page.waitFor(`window.heard.some((s) => s.includes(${JSON.stringify(want)}))`, { timeoutMs: 5000 });
  } catch {}
  said = await page.evaluate('window.heard.splice(0)');
  check(said.some((s) => s.includes(want)), what, `  wanted "${want}"; the live region said ${JSON.stringify(said)}`);
  return said;
}

// Blanks run together: the status line as it is heard.
const spoken = (s) => s.replace(/<(\S)>/g, '$1').replace(/\s+/g, ' ').trim();

function rectsMeet(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

const rectOf = (selector) => `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; })()`;

// ---- screen readers -------------------------------------------------------

async function screenReaders(browser) {
  const page = await listeningPage(browser);
  await openPage(page, address());
  await page.send('Accessibility.enable');
  const { nodes } = await page.send('Accessibility.getFullAXTree');
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value?.value;
  const screen = nodes.find((n) => n.role?.value === 'application');
  check(screen?.name?.value === 'VELLUM text screen' && property(screen, 'focused') === true &&
    await page.evaluate(`document.activeElement.id === 'screen'`),
    'the screen has a role and a name, and the focus at the start',
    `  ${JSON.stringify(screen && { role: screen.role, name: screen.name, properties: screen.properties })}`);
  const region = nodes.find((n) => n.role?.value === 'status' && property(n, 'live') === 'polite');
  check(region !== undefined, 'a polite live region is in the tree');
  const texts = nodes.filter((n) => !n.ignored && n.role?.value === 'StaticText').map((n) => n.name?.value || '');
  const decoration = texts.filter((t) => /[\u2500-\u259f]/.test(t));
  check(decoration.length === 0 && texts.some((t) => t.includes('V E L L U M')) &&
    texts.some((t) => t.includes('Cover and contents')),
    'the cover\'s shading and the frames are hidden from the reader, their text is not',
    `  given: ${JSON.stringify(decoration.slice(0, 4))}`);

  await typeKeys(page, 'Down');
  await heard(page, 'Editorial: a magazine on a disk', 'Down in the menu says the entry the bar is on');
  await typeKeys(page, 'Down Down Enter');
  check((await page.evaluate('document.title')).includes('Mode 13h: one byte, one pixel'),
    'the section is in the document title', `  the title: ${await page.evaluate('document.title')}`);
  await page.evaluate('window.heard.splice(0)');
  await typeKeys(page, 'F');
  await heard(page, 'Text to find:', 'F says its prompt');
  const input = await page.evaluate(`({ id: document.activeElement.id, label: document.activeElement.getAttribute('aria-label') })`);
  check(input.id === 'typing' && input.label === 'Text to find:', 'the prompt\'s answer goes into a focused text input named by it',
    `  ${JSON.stringify(input)}`);
  await typeKeys(page, 'r e t r a c e Enter');
  const question = await heard(page, 'Global or Local search? G', 'the answer is said, then the next question');
  check(question.join(' ').includes('Text to find: retrace'), 'the answer to the prompt is said', `  ${JSON.stringify(question)}`);
  await typeKeys(page, 'G');
  const status = nativeRows(`${kMenuToMode13h} F r e t r a c e Enter G`).rows[24];
  const figures = spoken(status).split(' ').slice(0, 3).join(' ');  // "L: 1234 56%"
  await heard(page, figures, `after the search the status line says where it landed (${figures})`);
  check(await page.evaluate(`document.activeElement.id === 'screen'`), 'the focus is back on the screen after the prompt');

  await typeKeys(page, kToPlasmaList);
  await heard(page, 'Press X to grow a cloud with PLASMA. End it with Left.', 'X says the launch-list entry the bar is on');
  await heard(page, 'Select program to execute with arrow keys', 'X says the launch list\'s line');
  await page.close();

  // A bad setting: its message is said, the focus is on the way back.
  const bad = await listeningPage(browser);
  await bad.navigate(pageUrl(pagePath, { VELLUM_ROWS: '33' }));
  await bad.waitFor(`${dataset}.vellumState === 'ended'`, { timeoutMs: 30000 });
  const message = runNative('vellum', '+0', { env: { VELLUM_ROWS: '33' } }).stderr.trim().split('\n')[0];
  await heard(bad, message, 'a bad setting\'s message is said');
  check(await bad.evaluate(`document.activeElement.id === 'again'`), 'after a bad setting the focus is on "Open it again"');
  await bad.close();
}

// ---- a phone ----------------------------------------------------------------

async function phone(browser) {
  const page = await browser.newPage();
  const turn = async (width, height) => {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 3, mobile: true,
      screenOrientation: width > height ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 } });
  };
  await turn(844, 390);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await openPage(page, address());

  const view = await page.evaluate(`({ screen: ${rectOf('#screen')}, keys: ${rectOf('#keys')}, full: ${rectOf('#full')},
    width: innerWidth, height: innerHeight, buttons: [...document.querySelectorAll('#keys button')].map((b) => b.getAttribute('aria-label') || b.textContent) })`);
  check(view.screen.left >= 0 && view.screen.top >= 0 && view.screen.right <= view.width && view.screen.bottom <= view.height,
    'a phone on its side shows the whole screen', `  ${JSON.stringify(view)}`);
  const wanted = ['Esc', 'Enter', 'Left', 'Up', 'Down', 'Right', 'Page up', 'Page down', 'F, find', 'X, run a program',
                  'T, save text', 'P, print', 'Help'];
  check(view.keys.height > 0 && !rectsMeet(view.keys, view.screen) && wanted.every((b) => view.buttons.includes(b)),
    'a touch screen has the key bar, named, below the screen', `  ${JSON.stringify(view.buttons)}`);

  const cellCentre = (col, row) => page.evaluate(`(() => { const r = document.querySelectorAll('#screen > div')[${row - 1}]
    .getBoundingClientRect(); return { x: r.left + (${col} - 0.5) * r.width / 80, y: r.top + r.height / 2 }; })()`);
  const centreOf = (selector) => page.evaluate(`(() => { const r = document.querySelector(${JSON.stringify(selector)})
    .getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  // A finger on the points in turn, a frame apart, resting on the last
  // before it lifts (so that a swipe ends without a fling, which would
  // swallow the next tap).
  const touch = async (points) => {
    const { presents } = await state(page);
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
    for (const p of points.slice(1)) {
      await sleep(16);
      await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
    }
    if (points.length > 1) await sleep(150);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await settle(page, presents);
  };

  // A tap on a menu entry opens its section.
  const rows = await pageRows(page);
  const row = rows.findIndex((r) => r.includes('Mode 13h: one byte, one pixel'));
  const col = rows[row].indexOf('Mode 13h') + 3;
  await touch([await cellCentre(col, row + 1)]);
  let keys = kMenuToMode13h;
  compareRows('a tap on a menu entry opens its section', await pageRows(page), nativeRows(keys).rows);

  // A swipe up over twelve rows: four steps of the wheel.
  const from = await cellCentre(40, 18), to = await cellCentre(40, 6);
  await touch(Array.from({ length: 11 }, (_, i) => ({ x: from.x, y: from.y + (to.y - from.y) * i / 10 })));
  keys += ' WheelDown WheelDown WheelDown WheelDown';
  compareRows('a swipe up scrolls as the wheel does', await pageRows(page), nativeRows(keys).rows);

  // A search typed through the key bar and the touch keyboard's text input.
  await touch([await centreOf('#keys [data-code="KeyF"]')]);
  check(await page.evaluate(`document.activeElement.id === 'typing'`), 'F on the key bar brings up a focused text input',
    `  the focus: ${await page.evaluate('document.activeElement.id')}`);
  for (const text of ['retrace']) {
    const { presents } = await state(page);
    await page.send('Input.insertText', { text });
    await settle(page, presents);
  }
  await touch([await centreOf('#keys [data-code="Enter"]')]);
  {
    const { presents } = await state(page);
    await page.send('Input.insertText', { text: 'g' });
    await settle(page, presents);
  }
  keys += ' F r e t r a c e Enter g';
  compareRows('a search typed through the input lands where the native one does', await pageRows(page), nativeRows(keys).rows);

  // A tap on a running demo ends it; the reader is back on the same page.
  await typeKeys(page, kToPlasmaList);
  const before = await pageRows(page);
  await pressKey(page, 'x');
  await page.waitFor(`${dataset}.vellumMode === '13h' && ${dataset}.vellumWaiting === '1'`, { timeoutMs: 30000, what: 'PLASMA' });
  await touch([await centreOf('#frame')]);
  await page.waitFor(`${dataset}.vellumMode === 'text'`, { timeoutMs: 15000, what: 'the text mode again' });
  await settle(page, '');
  const back = await pageRows(page);
  check(JSON.stringify(back.slice(1, -1)) === JSON.stringify(before.slice(1, -1)), 'a tap on a running demo ends it',
    `  row 2 before: |${before[1]}|\n  row 2 after:  |${back[1]}|`);

  // Upright: legible text that scrolls sideways, and a word to turn it.
  await turn(390, 844);
  await sleep(200);
  const upright = await page.evaluate(`({ size: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
    scrolls: document.getElementById('display').scrollWidth > document.getElementById('display').clientWidth,
    turn: getComputedStyle(document.getElementById('turn')).display !== 'none' })`);
  check(upright.size >= 12 && upright.scrolls && upright.turn, 'a phone held upright shows legible text that scrolls sideways and asks to turn it',
    `  ${JSON.stringify(upright)}`);
  await page.close();
}

// ---- zoom, forced colours, reduced motion --------------------------------

async function fontPx(page) {
  return page.evaluate(`parseFloat(getComputedStyle(document.getElementById('screen')).fontSize)`);
}

async function zoomAndColours(browser) {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 900, deviceScaleFactor: 1, mobile: false });
  await openPage(page, address());
  const fitted = await fontPx(page);
  // 200 %: half the CSS pixels, each two device pixels.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 640, height: 450, deviceScaleFactor: 2, mobile: false });
  await page.waitFor(`parseFloat(getComputedStyle(document.getElementById('screen')).fontSize) !== ${fitted}`, { timeoutMs: 3000 }).catch(() => {});
  const zoomed = await fontPx(page);
  const scrolls = await page.evaluate(`(() => { const d = document.getElementById('display');
    return d.scrollWidth > d.clientWidth && d.scrollHeight > d.clientHeight; })()`);
  check(zoomed >= 16 && zoomed * 2 > fitted && scrolls, 'at 200 % the text is at least 16 CSS px, larger than at 100 %, and the screen scrolls',
    `  100 %: ${fitted} px; 200 %: ${zoomed} CSS px (${zoomed * 2} device px); scrolls: ${scrolls}`);
  const wheels = await page.evaluate(`[true, false].map((ctrlKey) => document.getElementById('screen').dispatchEvent(
    new WheelEvent('wheel', { deltaY: 100, ctrlKey, bubbles: true, cancelable: true })))`);
  check(wheels[0] === true && wheels[1] === false, 'Ctrl with the wheel (a pinch) is left to the browser; the wheel alone is the reader\'s',
    `  not cancelled: Ctrl ${wheels[0]}, alone ${wheels[1]}`);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 900, deviceScaleFactor: 1, mobile: false });

  // Forced colours: the screen keeps the VGA's, the bar its own.
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
  const forced = await page.evaluate(`matchMedia('(forced-colors: active)').matches`);
  check(forced, 'forced colours are on');
  // (The wheel above moved the bar on by one.)
  await compareColours('under forced colours every cell of the menu, its bar too, is in the VGA colours', page,
    nativeRows('WheelDown').attributes);
  await typeKeys(page, `Up ${kMenuToMode13h} F`);
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  const still = await page.evaluate(`(() => {
    const row = document.querySelector('#screen > div'), probe = document.createElement('span');
    probe.className = 'f7 b0 k';
    row.appendChild(probe);
    const blink = getComputedStyle(probe).animationName;
    probe.remove();
    return { cursor: getComputedStyle(document.getElementById('cursor')).animationName, blink };
  })()`);
  check(still.cursor === 'none' && still.blink === 'none', 'under reduced motion neither the cursor nor blinking text blinks',
    `  ${JSON.stringify(still)}`);
  await page.send('Emulation.setEmulatedMedia', { features: [] });
  await page.close();
}

// ---- keys ---------------------------------------------------------------------

async function keysAndHelp(browser) {
  const page = await browser.newPage();
  await openPage(page, address());
  await typeKeys(page, kMenuToMode13h);
  const before = await pageRows(page);
  const theBrowsers = [['F5', 'F5', ''], ['F6', 'F6', ''], ['F7', 'F7', ''], ['F11', 'F11', ''], ['F12', 'F12', ''],
    ['F3', 'F3', ''], ['ArrowLeft', 'ArrowLeft', 'A'], ['KeyD', 'd', 'A'], ['Home', 'Home', 'C'], ['KeyI', 'I', 'CS']];
  const released = await leftToBrowser(page, theBrowsers);
  await sleep(300);
  const after = await pageRows(page);
  check(released.every(Boolean) && JSON.stringify(after) === JSON.stringify(before),
    'F5, F6, F7, F11, F12, F3 and Ctrl and Alt combinations the viewer has no use for are the browser\'s, and the program gets none',
    `  left: ${JSON.stringify(theBrowsers.map(([code, , mods], i) => `${mods}${code}:${released[i]}`))}`);
  const theViewers = [['ArrowDown', 'ArrowDown', ''], ['PageDown', 'PageDown', 'C'], ['KeyC', 'c', 'A'], ['F3', 'F3', 'S'],
    ['Tab', 'Tab', '']];
  const taken = await leftToBrowser(page, theViewers);
  check(taken.every((left) => !left), 'the keys the viewer uses, with Ctrl, Alt and Shift too, are the page\'s',
    `  left: ${JSON.stringify(theViewers.map(([code, , mods], i) => `${mods}${code}:${taken[i]}`))}`);
  await settle(page, '');

  // The help window is the page's: its own keys, none the browser keeps.
  await page.navigate(address());
  await page.waitFor(`${dataset}.vellumState === 'running'`, { timeoutMs: 30000 });
  await settle(page, '0');
  await typeKeys(page, `${kMenuToMode13h} F1`);
  const help = (await pageRows(page)).join('\n');
  const has = ['Click, tap', 'a tap ends a demo', 'Wheel, swipe', 'Alt-Enter', 'F6'].filter((t) => !help.includes(t));
  const hasNot = ['Ctrl-Z', 'Ctrl-C', 'draw the screen again', 'Mouse wheel', 'Mouse click', 'VELLUM_MOUSE']
    .filter((t) => help.includes(t));
  check(help.includes('Keys of the reader') && has.length === 0 && hasNot.length === 0,
    'the page\'s help lists the page\'s keys and not the keys the browser keeps or the mouse setting',
    `  missing: ${JSON.stringify(has)}; there: ${JSON.stringify(hasNot)}`);
  await typeKeys(page, 'Esc');

  // After the end every key is the browser's, and the way back has the focus.
  await pressKey(page, 'q');
  await page.waitFor(`${dataset}.vellumState === 'ended'`, { timeoutMs: 15000 });
  const focus = await page.evaluate('document.activeElement.id');
  const free = await leftToBrowser(page, [['Tab', 'Tab', ''], ['Enter', 'Enter', ''], ['F5', 'F5', ''], ['KeyQ', 'q', '']]);
  check(focus === 'again' && free.every(Boolean), 'after the end the page lets every key go and "Open it again" has the focus',
    `  focus: ${focus}; left: ${JSON.stringify(free)}`);
  await page.close();
}

// ---- copying ------------------------------------------------------------

// Selects from (row, column) to (row, column), 1-based, the end column
// included, copies with Ctrl-C and returns the clipboard's text.
async function copy(page, [fromRow, fromCol], [toRow, toCol]) {
  await page.evaluate(`(() => {
    const rows = document.querySelectorAll('#screen > div');
    function at(row, col) {
      const walk = document.createTreeWalker(rows[row - 1], NodeFilter.SHOW_TEXT);
      for (let n; (n = walk.nextNode()); col -= n.length) if (col <= n.length) return [n, col];
    }
    const range = document.createRange();
    range.setStart(...at(${fromRow}, ${fromCol - 1}));
    range.setEnd(...at(${toRow}, ${toCol}));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  })()`);
  await page.evaluate(`navigator.clipboard.writeText('')`);
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67,
    modifiers: 2, commands: ['copy'] });
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'c', code: 'KeyC', windowsVirtualKeyCode: 67, modifiers: 2 });
  return page.evaluate('navigator.clipboard.readText()');
}

const kParagraph = [
  'Ask the video BIOS for mode 13h -- interrupt 10h with AX = 0013h --',
  'and the VGA turns into the simplest frame buffer a PC programmer has',
  'ever been given.  The screen is 320 pixels wide and 200 high.  Each'];

async function copying(browser) {
  const page = await browser.newPage();
  await browser.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  await openPage(page, address());
  await typeKeys(page, kMenuToMode13h);
  const cases = [
    { what: 'whole rows of a paragraph', keys: '', from: [5, 1], to: [7, 80], want: kParagraph.join('\n') },
    { what: 'a paragraph from inside its first row', keys: '', from: [5, 44], to: [7, 80],
      want: ['interrupt 10h with AX = 0013h --', ...kParagraph.slice(1)].join('\n') },
    { what: 'a diagram in its box', keys: 'PgDn', from: [5, 1], to: [7, 80], want: [
      '┌─────────────────────── 320 bytes ──────────────────────┐',
      '│ 0       1       2       3     ...                  319 │ row 0',
      '│ 320     321     322     323   ...                  639 │ row 1'].join('\n') },
    { what: 'rows of a window inside its frame', keys: 'F1', from: [3, 1], to: [4, 80], want: [
      'PgUp, B  /  PgDn           one screen up / down',
      'Home, Ctrl-PgUp            the first line of the issue'].join('\n') },
  ];
  for (const c of cases) {
    await typeKeys(page, c.keys);
    const got = await copy(page, c.from, c.to);
    check(got === c.want, `a copy of ${c.what} is clean text`, `  copied:\n${got}\n  wanted:\n${c.want}`);
  }
  // The selection as it shows: a selected row's commonest colour (the
  // background) against the colour farthest from it (the characters).
  await typeKeys(page, 'Esc');
  await copy(page, [16, 1], [16, 80]);
  const row = await page.evaluate(rectOf('#screen > div:nth-child(16)'));
  const file = path.join(work, 'selection.png');
  await page.screenshot(file, { x: row.left, y: row.top, width: row.width, height: row.height });
  const { rgba } = readPng(file);
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const background = [...counts].sort((x, y) => y[1] - x[1])[0][0];
  const rgbOf = (key) => [key >> 16, (key >> 8) & 255, key & 255];
  const distance = (x, y) => rgbOf(x).reduce((sum, v, i) => sum + Math.abs(v - rgbOf(y)[i]), 0);
  const ink = [...counts.keys()].reduce((best, key) => (distance(key, background) > distance(best, background) ? key : best));
  const light = (key) => {
    const [r, g, b] = rgbOf(key).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [bright, dark] = [light(background), light(ink)].sort((x, y) => y - x);
  const contrast = { ratio: (bright + 0.05) / (dark + 0.05), background: rgbOf(background), characters: rgbOf(ink) };
  check(contrast.ratio >= 4.5, 'the selection reads with a contrast of at least 4.5:1', `  ${JSON.stringify(contrast)}`);
  await page.close();
}

// ---- rows without gaps ----------------------------------------------------

// In a browser whose screen has `scale` device pixels to the CSS pixel
// (as a real screen has them: an emulated ratio lays out in other units),
// at three window sizes.
async function rowsWithoutGaps(scale) {
  const shot = path.join(work, 'gaps.png');
  const browser = await launchBrowser({ scale });
  try {
    const page = await browser.newPage();
    await openPage(page, address());
    const { windowId } = await browser.send('Browser.getWindowForTarget', { targetId: page.targetId });
    for (const [width, height] of [[1280, 720], [1000, 700], [1920, 1080]]) {
      await browser.send('Browser.setWindowBounds', { windowId, bounds: { width, height } });
      await page.waitFor(`window.innerWidth === ${width}`, { timeoutMs: 5000 });
      await sleep(200);
      const layout = await page.evaluate(kThroughCells);
      await page.screenshot(shot);
      const png = readPng(shot);
      const gaps = gapsIn(png, layout, scale);
      check(layout.runs.length >= 3 && png.width === width * scale && gaps.length === 0,
        `in a window of ${width} x ${height} at ${scale} device pixels a pixel, the box lines and blocks run through the rows without gaps`,
        `  ${layout.runs.length} runs checked; ${gaps.slice(0, 4).join('; ')}`);
      // The full-screen button is outside the screen, shown and named.
      const button = await page.evaluate(`({ screen: ${rectOf('#screen')}, full: ${rectOf('#full')},
        opacity: getComputedStyle(document.getElementById('full')).opacity,
        name: document.getElementById('full').getAttribute('aria-label') })`);
      if (scale === 1)
        check(!rectsMeet(button.screen, button.full) && button.full.width > 0 && button.opacity === '1' && button.name === 'Full screen',
          `in a window of ${width} x ${height} the full-screen button is outside the screen, shown and named`, `  ${JSON.stringify(button)}`);
    }
  } finally {
    browser.kill();
  }
}

async function main() {
  const browser = await launchBrowser();
  try {
    await screenReaders(browser);
    await phone(browser);
    await zoomAndColours(browser);
    await keysAndHelp(browser);
    await copying(browser);
  } finally {
    browser.kill();
  }
  for (const scale of [1, 2]) await rowsWithoutGaps(scale);
}

await runTest(main, kRunLimitMs);
