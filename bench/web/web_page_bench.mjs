// The web page's figures, each beside its anchor from the same run: its size
// against the 1.5 MB goal; its time to the first screen (navigation start to
// dataset.vellumState "running", in a fresh headless chromium each time)
// beside the native viewer's (bench/startup's measure, run here); and what a
// page idle at the section menu costs over 10 s, in CPU time of all of
// chromium's processes, beside the same browser showing a blank page.
//   node --experimental-websocket web_page_bench.mjs PAGE STARTUP_BENCH
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser, sleep } from '../../tests/web/cdp.mjs';

const [pagePath, startupBench] = process.argv.slice(2).map((arg) => arg && path.resolve(arg));
if (process.argv.length !== 4) {
  console.error('usage: web_page_bench.mjs PAGE STARTUP_BENCH');
  process.exit(2);
}
if (!fs.existsSync(pagePath)) {
  console.error(`web_page_bench: ${pagePath} is missing (make web builds it)`);
  process.exit(1);
}
const pageUrl = pathToFileURL(pagePath).href;
const kSizeGoal = 1.5e6;
const kIdleGoal = 1.0;  // per cent of one core
const kRuns = 7;
const kIdleMs = 10000;
const ticksPerSecond = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Notes the moment (ms from navigation start) the page says it is running.
// It runs before the document has its root element, so it watches the document.
const watchState = `
  new MutationObserver(() => {
    if (document.documentElement.dataset.vellumState === 'running' && window.vellumFirstScreenMs === undefined)
      window.vellumFirstScreenMs = performance.now();
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-vellum-state'] });`;

async function firstScreenMs() {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: watchState });
    await page.navigate(pageUrl, 30000);
    return await page.waitFor('window.vellumFirstScreenMs', { timeoutMs: 30000, what: 'vellumState "running"' });
  } finally {
    browser.kill();
  }
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {}  // a process that ended since
  }
  return ticks;
}

// Per cent of one core that chromium's processes use over kIdleMs with
// `url` open, after `ready` (an expression) holds and 2 s to settle; and
// the page's own main-thread time from Performance.getMetrics.
async function idleShare(url, ready) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.send('Performance.enable');
    await page.navigate(url, 30000);
    await page.waitFor(ready, { timeoutMs: 30000 });
    await sleep(2000);
    const metric = async () =>
      (await page.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const pids = browser.processIds();
    const startTicks = cpuTicks(pids), startTask = await metric(), start = Date.now();
    await sleep(kIdleMs);
    const ticks = cpuTicks(browser.processIds()) - startTicks, task = (await metric()) - startTask;
    const seconds = (Date.now() - start) / 1000;
    return { all: (100 * ticks) / ticksPerSecond / seconds, page: (100 * task) / seconds, processes: pids.length };
  } finally {
    browser.kill();
  }
}

// The native viewer's median start to first screen, from bench/startup.
function nativeFirstScreenMs() {
  const run = spawnSync(startupBench, [], { encoding: 'utf8', timeout: 120000 });
  const line = (run.stdout || '').split('\n').find((l) => l.startsWith('start to first screen, ms'));
  const figure = line && Number(line.slice('start to first screen, ms'.length).trim().split(/\s+/)[0]);
  if (!figure) throw new Error(`startup_bench gave no first screen: ${run.stderr || run.stdout || run.error}`);
  return figure;
}

const size = fs.statSync(pagePath).size;
const times = [];
for (let i = 0; i < kRuns; ++i) times.push(await firstScreenMs());
const native = nativeFirstScreenMs();
const idle = await idleShare(pageUrl, `document.documentElement.dataset.vellumState === 'running' &&
  document.documentElement.dataset.vellumWaiting === '1'`);
const blank = await idleShare('about:blank', 'true');

const row = (figure, page, anchor, goal, met) =>
  console.log(`${figure.padEnd(44)} ${String(page).padStart(12)} ${String(anchor).padStart(24)}  ${goal.padEnd(10)} ${met}`);
row('figure', 'page', 'anchor', 'goal', 'met');
row('page size, bytes', size.toLocaleString('en'), '', '<= 1.5 MB', size <= kSizeGoal ? 'yes' : 'no');
row(`start to first screen, ms (median of ${kRuns})`, median(times).toFixed(1), `native vellum: ${native.toFixed(1)}`,
  '', `(${(median(times) / native).toFixed(0)}x; range ${Math.min(...times).toFixed(0)}-${Math.max(...times).toFixed(0)} ms)`);
row(`idle ${kIdleMs / 1000} s at the menu, % of a core, chromium`, idle.all.toFixed(2), `blank page: ${blank.all.toFixed(2)}`,
  '< 1 %', idle.all < kIdleGoal ? 'yes' : 'no');
row(`idle ${kIdleMs / 1000} s, % of a core, the page's main thread`, idle.page.toFixed(3), `blank page: ${blank.page.toFixed(3)}`,
  '', '');

// The rows of make bench's table (scripts/bench-table).
const figure = (name, page, anchor, ratio, goal, met) =>
  console.log(['FIGURE', name, page, anchor, ratio, goal, met === null ? '-' : met ? 'yes' : 'no'].join('\t'));
figure('the web page\'s size', `${(size / 1e6).toFixed(2)} MB`, '-', '-', '≤ 1.5 MB', size <= kSizeGoal);
figure('the web page, start to first screen', `${median(times).toFixed(0)} ms`,
  `native vellum: ${native.toFixed(1)} ms`, `${(median(times) / native).toFixed(0)}x`, '(measured beside the native viewer)', null);
figure('the web page idle 10 s at the menu, share of a core', `${idle.all.toFixed(2)} %`,
  `blank page: ${blank.all.toFixed(2)} %`, '-', '< 1 %', idle.all < kIdleGoal);
