// What the page tests share: their report (ok / FAIL lines and the count),
// the native viewer run headless with the same keys, the page's side (its
// driver, page_driver.mjs, and its rows and colours against the native
// ones), and what every browser must show alike.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { dataset, rowDifferences, settle } from './page_driver.mjs';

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

// The page driven as a reader would (page_driver.mjs).
export { dataset, pageRows, settle, state, typeKeys } from './page_driver.mjs';

// Opens `url` in `page` and waits for the program's first screen.
export async function openPage(page, url) {
  await page.navigate(url);
  await page.waitFor(`${dataset}.vellumState === 'running'`, { what: 'vellumState "running"', timeoutMs: 30000 });
  await settle(page, '0');
}

export function compareRows(what, got, want) {
  const differences = rowDifferences(got, want);
  return check(!differences, what, differences);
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

// ---- what every browser must show alike -------------------------------

// Each key as a cancelable keydown at the focused element: true where the
// page left it to the browser (did not cancel it).
export async function leftToBrowser(page, keys) {
  return page.evaluate(`${JSON.stringify(keys)}.map(([code, key, mods]) => document.activeElement.dispatchEvent(
    new KeyboardEvent('keydown', { code, key, ctrlKey: mods.includes('C'), altKey: mods.includes('A'),
      shiftKey: mods.includes('S'), bubbles: true, cancelable: true })))`);
}

// The columns whose glyph runs through three rows or more ("│", "█"), and
// where each cell is on the screen, in CSS px.
export const kThroughCells = `(() => {
  const rows = [...document.querySelectorAll('#screen > div')], texts = rows.map((r) => r.textContent);
  const runs = [];
  for (let c = 0; c < 80; c++) {
    let start = -1;
    for (let r = 0; r <= texts.length; r++) {
      const through = r < texts.length && (texts[r][c] === '\u2502' || texts[r][c] === '\u2588');
      if (through && start < 0) start = r;
      if (!through && start >= 0) { if (r - start >= 3) runs.push({ col: c, first: start, last: r - 1 }); start = -1; }
    }
  }
  const box = rows[0].getBoundingClientRect(), view = document.getElementById('display').getBoundingClientRect();
  return { runs, left: box.left, cellWidth: box.width / 80, tops: rows.map((r) => r.getBoundingClientRect().top),
           bottom: rows[rows.length - 1].getBoundingClientRect().bottom, viewBottom: view.top + view.height };
})()`;

// Pixel rows inside a run of through-glyphs whose colour, in the column
// where the glyph is strongest, is not the glyph's: gaps between its rows.
export function gapsIn(png, layout, dpr) {
  const { width, rgba } = png;
  const pixel = (x, y) => rgba.subarray((y * width + x) * 4, (y * width + x) * 4 + 3);
  const far = (a, b) => Math.max(Math.abs(a[0] - b[0]), Math.abs(a[1] - b[1]), Math.abs(a[2] - b[2]));
  const found = [];
  for (const run of layout.runs) {
    // What the window shows of it.
    const top = Math.round(layout.tops[run.first] * dpr);
    const end = Math.min(run.last + 1 < layout.tops.length ? layout.tops[run.last + 1] : layout.bottom, layout.viewBottom);
    const bottom = Math.min(Math.round(end * dpr), png.height);
    const middle = Math.round((layout.tops[run.first] + layout.tops[run.first + 1]) / 2 * dpr);
    const x0 = Math.ceil((layout.left + run.col * layout.cellWidth) * dpr);
    const x1 = Math.floor((layout.left + (run.col + 1) * layout.cellWidth) * dpr);
    // The glyph's column: the middle of the pixels of the cell's middle row
    // that differ most from the background (the cell's edge in a "│").
    const background = pixel(x0, top + 1);
    const distances = [];
    for (let x = x0; x < x1; x++) distances.push(far(pixel(x, middle), background));
    const most = Math.max(...distances);
    const strongest = distances.flatMap((d, i) => (d >= most - 8 ? [x0 + i] : []));
    const best = strongest[Math.floor(strongest.length / 2)];
    const ink = pixel(best, middle);
    // A pixel row counts as a gap where nothing within a device pixel of
    // that column has the glyph's colour (a browser may place a run's
    // glyphs a pixel apart from another row's).
    const near = (y) => Math.min(...[best - 1, best, best + 1].filter((x) => x >= x0 && x < x1).map((x) => far(pixel(x, y), ink)));
    let bad = 0;
    for (let y = top; y < bottom; y++) if (near(y) > 48) ++bad;
    if (bad) found.push(`column ${run.col + 1}, rows ${run.first + 1}-${run.last + 1}: ${bad} pixel rows`);
  }
  return found;
}

