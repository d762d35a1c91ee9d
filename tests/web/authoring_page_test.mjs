// The page of an issue other than the project's, as vellum-build writes it
// from the page `make web` built, in a real browser (headless chromium):
// the starter of --new builds with no warning and its page opens on the
// starter's own title; the page of a fixture image shows, key for key, what
// the native viewer made from the same image shows, a link to a program
// the page does not carry included.
// A screenshot of the starter's page goes to SHOTS_DIR.
//   node --experimental-websocket authoring_page_test.mjs PAGE BIN_DIR SHOTS_DIR
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser } from './cdp.mjs';
import { dataset, pageRows, rowDifferences, settle, typeKeys } from './page_driver.mjs';

if (process.argv.length !== 5) {
  console.error('usage: authoring_page_test.mjs PAGE BIN_DIR SHOTS_DIR');
  process.exit(2);
}
const [template, binDir, shotsDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (!fs.existsSync(template)) {
  console.error(`FAIL: ${template} is missing (make web builds it)`);
  process.exit(1);
}
fs.mkdirSync(shotsDir, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-authoring-page-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const builder = path.join(binDir, 'vellum-build');
const rows = 25;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(ok ? `ok: ${what}` : `FAIL: ${what}${detail ? `\n${detail}` : ''}`);
  if (!ok) ++failures;
  return ok;
}

// vellum-build in the work folder, so that the names it reports are short.
function build(...args) {
  return spawnSync(builder, args, { cwd: work, encoding: 'utf8', env: { PATH: process.env.PATH, LC_ALL: 'C' } });
}

// The rows of the native viewer `viewer` after `keys`, headless, 25 rows.
function nativeRows(viewer, keys) {
  const snapshot = path.join(work, 'snapshot.txt');
  fs.rmSync(snapshot, { force: true });
  const sanitizers = {};
  for (const name of ['ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'])
    if (process.env[name]) sanitizers[name] = process.env[name];
  const run = spawnSync(path.join(work, viewer), [], {
    cwd: work, encoding: 'utf8', timeout: 60000,
    env: { PATH: process.env.PATH, HOME: work, TZ: 'UTC', ...sanitizers, VELLUM_ROWS: String(rows), VELLUM_DISPLAY: 'headless',
           VELLUM_KEYS: keys || '+0', VELLUM_SNAPSHOT: snapshot },
  });
  if ((run.status !== 0 && run.status !== 124) || !fs.existsSync(snapshot))
    throw new Error(`${viewer} with keys '${keys}' ended with ${run.status}: ${run.stderr}`);
  return fs.readFileSync(snapshot, 'utf8').split('\n').slice(0, rows);
}

async function open(browser, page) {
  const tab = await browser.newPage();
  await tab.navigate(`${pathToFileURL(path.join(work, page)).href}?VELLUM_ROWS=${rows}`);
  await tab.waitFor(`${dataset}.vellumState === 'running'`, { what: 'vellumState "running"', timeoutMs: 30000 });
  await settle(tab, '0');
  return tab;
}

// Types each step's keys on the page and compares its rows with the native
// viewer's after all the keys so far.
async function compareSteps(tab, viewer, steps) {
  let script = '';
  for (const [what, keys] of steps) {
    await typeKeys(tab, keys);
    script = `${script} ${keys}`.trim();
    const differences = rowDifferences(await pageRows(tab), nativeRows(viewer, script));
    check(!differences, `${what}: the page shows what the native viewer shows`, differences);
  }
}

const fixture = `.title Fixture for the page
.margin 8
.menu-header The page of another issue
.info An info line of the fixture.
.section Highlights and links
\\1First\\0, \\2second\\0 and \\3third\\0 highlights.
[X:NOSUCH]Press X for a program nobody has.
A line wider than the screen, so that the reader scrolls it sideways: ${'wide '.repeat(16)}end.
.section The second article
${Array.from({ length: 40 }, (_, i) => `Line ${i + 1} of the second article.`).join('\n')}
`;

async function main() {
  const browser = await launchBrowser();
  try {
    // The starter: built clean, as a page and as a viewer, the page on its title.
    const made = build('--new', 'starter');
    check(made.status === 0, 'vellum-build --new makes the starter', made.stderr);
    const page = build('starter/starter.issue', '--strict', '-o', 'starter.html', '--page-template', template);
    check(page.status === 0 && page.stderr === '', 'the starter builds as a page with no warning', page.stderr);
    const viewer = build('starter/starter.issue', '-o', 'starter-viewer', '--template', path.join(binDir, 'vellum'));
    check(viewer.status === 0, 'the starter builds as a viewer', viewer.stderr);
    const starter = await open(browser, 'starter.html');
    check(await starter.evaluate('document.title') === 'starter', "the page's title is the starter's",
      `  it is ${await starter.evaluate('document.title')}`);
    const menu = await pageRows(starter);
    check(menu[1].includes('starter'), "the page opens on the starter's menu, its title at the top", `  row 2: |${menu[1]}|`);
    await compareSteps(starter, 'starter-viewer', [['the starter\'s menu', ''], ['its first article', 'Enter']]);
    const rect = await starter.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height }; })()`);
    await starter.screenshot(path.join(shotsDir, 'authoring-web.png'), { ...rect, scale: 640 / rect.width });
    await starter.close();

    // A fixture image, as a page and as a viewer.
    fs.writeFileSync(path.join(work, 'fixture.issue'), fixture);
    const image = build('fixture.issue', '--image-out', 'fixture.img');
    check(image.status === 0, 'the fixture builds', image.stderr);
    const fromImage = build('--image', 'fixture.img', '-o', 'fixture.html', '--page-template', template);
    check(fromImage.status === 0, 'the page of the fixture image is written', fromImage.stderr);
    const native = build('--image', 'fixture.img', '-o', 'fixture-viewer', '--template', path.join(binDir, 'vellum'));
    check(native.status === 0, 'the viewer of the fixture image is written', native.stderr);
    const tab = await open(browser, 'fixture.html');
    await compareSteps(tab, 'fixture-viewer', [
      ['the menu', ''],
      ['the first article', 'Enter'],
      ['the wide line scrolled sideways', 'Tab Tab'],
      ['the info window', 'I'],
      ['back, and the second article', 'Esc M Down Enter PgDn'],
      ['the link to a program the page does not carry', 'M Home Enter x'],
    ]);
    const rowsNow = await pageRows(tab);
    check(rowsNow.some((row) => row.includes('NOSUCH not found.')), 'the link says "NOSUCH not found" as on Linux',
      rowsNow.join('\n'));
    await tab.close();
  } finally {
    browser.kill();
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}

main().catch((error) => {
  console.log(`FAIL: ${error.stack || error}`);
  process.exit(1);
});
