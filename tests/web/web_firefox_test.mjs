// The page in Firefox ESR (headless, through WebDriver BiDi: it has no
// DevTools protocol), for what depends on the browser's own layout and
// painting: the box lines' rows without gaps at three sizes and 1 and 2
// device pixels a CSS pixel, the focus at the start, the live region after
// Down, the keys left to the browser, and a clean copy of a window's rows.
// Skips (status 77) where firefox-esr is not installed.
//   node --experimental-websocket web_firefox_test.mjs PAGE
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { firefoxPath, launchFirefox } from './bidi.mjs';
import { sleep } from './cdp.mjs';
import { check, gapsIn, kThroughCells, leftToBrowser, pageUrl, runTest } from './page_helpers.mjs';
import { readPng } from './png.mjs';

const [pagePath] = process.argv.slice(2).map((arg) => arg && path.resolve(arg));
if (process.argv.length !== 3) {
  console.error('usage: web_firefox_test.mjs PAGE');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) {
  console.error(`FAIL: ${pagePath} is missing (make web builds it)`);
  process.exit(1);
}
if (!firefoxPath()) {
  console.log('SKIP: firefox-esr is not installed (scripts/install-deps installs it)');
  process.exit(77);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-firefox-test-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const address = pageUrl(pagePath, { VELLUM_ROWS: '25', clock: 'virtual' });
// Below the test's TIMEOUT in tests/web/CMakeLists.txt.
const kRunLimitMs = 200000;
// WebDriver's key values.
const kDown = '\uE015', kEnter = '\uE007';

async function open(firefox) {
  await firefox.navigate(address);
  await firefox.waitFor(`document.documentElement.dataset.vellumState === 'running' &&
    document.documentElement.dataset.vellumWaiting === '1'`, { timeoutMs: 30000, what: 'the section menu' });
}

// Presses keys one at a time, each after the page waits for the next.
async function press(firefox, ...keys) {
  for (const key of keys) {
    const presents = await firefox.evaluate('document.documentElement.dataset.vellumPresents');
    await firefox.press(key);
    await firefox.waitFor(`document.documentElement.dataset.vellumPresents !== ${JSON.stringify(presents)} &&
      document.documentElement.dataset.vellumWaiting === '1'`, { what: 'the page after the key' }).catch(() => {});
    await sleep(50);
  }
}

async function rowsWithoutGaps(firefox) {
  const shot = path.join(work, 'gaps.png');
  for (const scale of [1, 2]) {
    for (const [width, height] of [[1280, 720], [1000, 700], [1920, 1080]]) {
      await firefox.setViewport(width, height, scale);
      await open(firefox);
      const layout = await firefox.evaluate(kThroughCells);
      await firefox.screenshot(shot);
      const png = readPng(shot);
      const gaps = gapsIn(png, layout, scale);
      check(layout.runs.length >= 3 && png.width === width * scale && gaps.length === 0,
        `Firefox, ${width} x ${height} at ${scale} device pixels a pixel: the box lines and blocks run through the rows without gaps`,
        `  ${layout.runs.length} runs checked, a ${png.width} pixel wide picture; ${gaps.slice(0, 4).join('; ')}`);
    }
  }
  await firefox.setViewport(1280, 900, 1);
}

async function readerAndKeys(firefox) {
  await open(firefox);
  check(await firefox.evaluate(`document.activeElement.id === 'screen'`), 'Firefox: the focus is on the screen at the start');
  await firefox.evaluate(`(() => { window.heard = []; const region = document.getElementById('spoken');
    new MutationObserver(() => { if (region.textContent) heard.push(region.textContent); })
      .observe(region, { childList: true, characterData: true, subtree: true }); return true; })()`);
  await press(firefox, kDown);
  const said = await firefox.waitFor(`window.heard.length && window.heard`, { timeoutMs: 5000 }).catch(() => []);
  check(said.includes('Editorial: a magazine on a disk'), 'Firefox: Down in the menu says the entry the bar is on',
    `  the live region said ${JSON.stringify(said)}`);

  await press(firefox, kDown, kDown, kEnter);
  const browsers = [['F5', 'F5', ''], ['F6', 'F6', ''], ['F11', 'F11', ''], ['F12', 'F12', ''], ['ArrowLeft', 'ArrowLeft', 'A'],
                    ['KeyD', 'd', 'A'], ['Home', 'Home', 'C']];
  const left = await leftToBrowser(firefox, browsers);
  const viewers = await leftToBrowser(firefox, [['PageDown', 'PageDown', 'C'], ['KeyC', 'c', 'A'], ['F1', 'F1', '']]);
  await sleep(300);
  check(left.every(Boolean) && viewers.every((l) => !l), 'Firefox: the keys the viewer has no use for are the browser\'s, its own the page\'s',
    `  the browser's: ${JSON.stringify(left)}; the viewer's: ${JSON.stringify(viewers)}`);

  // The help window is open now (F1): two of its rows, copied.
  await firefox.waitFor(`document.querySelectorAll('#screen > div')[0].textContent.includes('Keys of the reader')`,
    { what: 'the help window' });
  const copied = await firefox.evaluate(`(() => {
    const rows = document.querySelectorAll('#screen > div'), range = document.createRange();
    range.setStart(rows[2], 0);
    range.setEnd(rows[3], rows[3].childNodes.length);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    const event = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
    document.dispatchEvent(event);
    return event.clipboardData.getData('text/plain');
  })()`);
  const want = 'PgUp, B  /  PgDn           one screen up / down\nHome, Ctrl-PgUp            the first line of the issue';
  check(copied === want, 'Firefox: a copy of a window\'s rows is clean text', `  copied:\n${copied}\n  wanted:\n${want}`);
}

async function main() {
  const firefox = await launchFirefox();
  try {
    await rowsWithoutGaps(firefox);
    await readerAndKeys(firefox);
  } finally {
    firefox.kill();
  }
}

await runTest(main, kRunLimitMs);
