// The page's tests drive it as a reader would: the rows of its text
// screen, the state it shows on its root element (web/TESTING.md), keys
// typed one at a time with the page settled after each, and the rows
// against the native viewer's.
import { pressKey, sleep } from './cdp.mjs';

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

function compareRows(what, got, want) {
  if (!Array.isArray(got) || got.length !== want.length)
    return check(false, what, `  the page has ${got?.length} rows, the native viewer ${want.length}`);
  const wrong = [];
  for (let i = 0; i < want.length; ++i)
    if (got[i] !== want[i]) wrong.push(`  row ${i + 1}\n    page:   |${got[i]}|\n    native: |${want[i]}|`);
  return check(wrong.length === 0, what, wrong.slice(0, 4).join('\n') + (wrong.length > 4 ? `\n  (${wrong.length} rows differ)` : ''));
}

// What differs between the page's rows and the native viewer's, one entry
// a row (the first four); empty when they are the same.
export function rowDifferences(got, want) {
  if (!Array.isArray(got) || got.length !== want.length)
    return `  the page has ${got?.length} rows, the native viewer ${want.length}`;
  const wrong = [];
  for (let i = 0; i < want.length; ++i)
    if (got[i] !== want[i]) wrong.push(`  row ${i + 1}\n    page:   |${got[i]}|\n    native: |${want[i]}|`);
  return wrong.slice(0, 4).join('\n') + (wrong.length > 4 ? `\n  (${wrong.length} rows differ)` : '');
}
