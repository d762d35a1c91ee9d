// The page's side of the web host (pc/host/web/web_host.cpp): the text
// screen as rows of DOM text, the mode-13h canvas, the reader's keys, wheel,
// clicks and touches, the waits, downloads, and the state the page shows on
// its root element for tests (data-vellum-*). For a reader who cannot see
// the screen it says what changed in a live region, as a screen reader of
// the PC's time read the screen: the entry a bar moved to, prompts and
// their answers, the status line after a move, windows and messages.
var VellumPage = (function () {
  'use strict';
  var root = document.documentElement;
  var params = new URLSearchParams(location.search);
  var readerEl = document.getElementById('reader');
  var displayEl = document.getElementById('display');
  var pageEl = document.getElementById('page');
  var screenEl = document.getElementById('screen');
  var cursorEl = document.getElementById('cursor');
  var canvas = document.getElementById('frame');
  var typing = document.getElementById('typing');
  var spoken = document.getElementById('spoken');
  var turnEl = document.getElementById('turn');
  var fullButton = document.getElementById('full');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);
  var messages = document.getElementById('messages');
  var colours = [];
  var rowEls = [];
  var rowTexts = [];  // each row's 80 characters
  var rowLooks = [];  // each row's 80 looks (fg | bg << 4 | underline 0x100 | blink 0x200)
  var events = [];
  var wakeWaiter = null;
  var framePending = false;
  var frameRequested = false;
  var graphics = false;
  var ended = false;
  var textRows = 25;
  var cursor = { look: 0, col: 0, row: 0 };
  var realStart = performance.now();
  var wheelDelta = 0;
  var virtualClock = params.get('clock') === 'virtual';
  var yielder = new MessageChannel();
  var yieldQueue = [];
  yielder.port1.onmessage = function () { var r = yieldQueue.shift(); if (r) r(); };

  function setState(name, value) { root.dataset[name] = String(value); }

  function hex(rgb) { return '#' + (rgb >>> 0).toString(16).padStart(6, '0'); }

  // The sixteen colours as classes f0-f15 (characters) and b0-b15 (backgrounds).
  function start(coloursPtr) {
    var css = '';
    for (var i = 0; i < 16; i++) {
      var c = hex(HEAPU32[(coloursPtr >> 2) + i]);
      colours.push(c);
      css += '#screen .f' + i + '{color:' + c + '}#screen .b' + i + '{background:' + c + '}';
    }
    var style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);
    realStart = performance.now();
    layout();
    screenEl.focus({ preventScroll: true });
  }

  function show(isGraphics) {
    graphics = isGraphics;
    screenEl.style.display = isGraphics ? 'none' : '';
    canvas.style.display = isGraphics ? 'block' : 'none';
    if (isGraphics) {
      cursorEl.style.display = 'none';
      endPrompt();
      say('The program\'s picture, mode 13h');
    } else if (document.activeElement === document.body) {
      screenEl.focus({ preventScroll: true });
    }
    setState('vellumMode', isGraphics ? '13h' : 'text');
    layout();
  }

  // ---- the size of the screen ----------------------------------------

  // The smallest text the screen shows where it can scroll (CSS px): zoom
  // past the size that fits makes the text larger. A touch screen held
  // upright shows it at a size that reads and scrolls sideways; turned, it
  // shows the whole screen.
  var kMinimumText = 16;
  var kLegibleOnTouch = 12;
  var font = null;

  // A line of the font at `size` px: its width for 80 cells and its
  // height, the font's ascent and descent as the browser rounds them.
  function measureLine(size) {
    var probe = document.createElement('span');
    probe.textContent = 'M'.repeat(80);
    probe.style.letterSpacing = 'normal';
    probe.style.fontSize = size + 'px';
    probe.style.lineHeight = 'normal';
    probe.style.display = 'inline';
    screenEl.appendChild(probe);
    var box = probe.getBoundingClientRect();
    screenEl.removeChild(probe);
    return box;
  }

  // The font's measures per px of its size: a cell's advance, and its
  // height for the first guess at the size that fits.
  function measureFont() {
    var box = measureLine(100);
    var rowEm = box.height / 100;
    return { advance: box.width / 80 / 100, rowEm: rowEm > 1 && rowEm < 1.5 ? rowEm : 1.17 };
  }

  // CSS px for `pixels` device pixels. The browser keeps lengths in
  // sixty-fourths of a device pixel, cut from the CSS value times the
  // ratio: a hair more than the whole number makes them come out whole
  // where the ratio is not (1.25, 1.5, 3).
  function devicePixels(pixels, dpr) { return (pixels + 1 / 256) / dpr; }

  function snap(px, dpr) { return devicePixels(Math.round(px * dpr), dpr); }

  // Text `size` for cells `cell` device pixels wide.
  function sizeOfCell(cell, dpr) { return cell / dpr / font.advance; }

  var inkMeter = document.createElement('canvas').getContext('2d');

  // The row: in whole device pixels, no higher than a box glyph as drawn,
  // which is no higher than its outline (the canvas measures that) nor than
  // the font's line as the browser rounds its ascent and descent.
  function rowHeight(size, dpr) {
    inkMeter.font = size + 'px ' + getComputedStyle(screenEl).fontFamily;
    var glyph = inkMeter.measureText('\u2588');
    var ink = (glyph.actualBoundingBoxAscent + glyph.actualBoundingBoxDescent) || Infinity;
    var line = Math.min(measureLine(size).height, ink, size * 1.3);
    return devicePixels(Math.max(1, Math.floor(line * dpr)), dpr);
  }
  // Device pixels a box glyph reaches beyond the row at either edge: one,
  // and one more for what the font's hinting may take off its outline.
  var kBoxGlyphMargin = 2;

  // How a box glyph is stretched and moved to fill its row, a device pixel
  // beyond either edge (the row clips it), so that box lines and blocks
  // meet the next row's: from where the row puts the baseline and the
  // glyph's height as drawn, which is no more than its outline's (the
  // canvas measures that) nor than the font's line as the browser rounds
  // its ascent and descent.
  function boxGlyphFit(size, row, dpr) {
    var line = document.createElement('div'), mark = document.createElement('span');
    line.style.cssText = 'position:absolute;left:0;top:0;visibility:hidden;height:' + row + 'px;line-height:' + row + 'px';
    mark.style.cssText = 'display:inline-block;width:0;height:0;vertical-align:baseline';
    line.appendChild(document.createTextNode('\u2588'));
    line.appendChild(mark);
    screenEl.appendChild(line);
    var baseline = mark.getBoundingClientRect().top - line.getBoundingClientRect().top;
    screenEl.removeChild(line);
    var content = measureLine(size).height;
    var ascent = baseline - (row - content) / 2;
    var glyph = inkMeter.measureText('\u2588');
    var top = baseline - Math.min(glyph.actualBoundingBoxAscent || ascent, ascent);
    var bottom = baseline + Math.min(glyph.actualBoundingBoxDescent || content - ascent, content - ascent);
    var stretch = (row + 2 * kBoxGlyphMargin / dpr) / Math.max(bottom - top, row / 2);
    var shift = -((top + bottom) / 2 - row / 2) * stretch;
    return 'translateY(' + shift + 'px) scaleY(' + stretch + ')';
  }

  // The text size and row height: the largest that shows the whole screen,
  // cells a whole number of device pixels wide, not below the floor.
  function textSize(w, h, floor, dpr) {
    var fit = Math.min(w / (80 * font.advance), h / (textRows * font.rowEm));
    var cell = Math.max(1, Math.floor(fit * font.advance * dpr));
    var least = Math.ceil(floor * font.advance * dpr);
    if (cell < least) cell = least;
    var row = rowHeight(sizeOfCell(cell, dpr), dpr);
    // Cells whole device pixels wide can make the rows a pixel too high.
    for (var tries = 0; tries < 8 && cell > least && cell > 1 && textRows * row > h; ++tries)
      row = rowHeight(sizeOfCell(--cell, dpr), dpr);
    return { size: sizeOfCell(cell, dpr), row: row, cell: cell / dpr };
  }

  function place(width, height, w, h, dpr) {
    pageEl.style.width = width + 'px';
    pageEl.style.height = height + 'px';
    pageEl.style.left = Math.max(0, snap((w - width) / 2, dpr)) + 'px';
    pageEl.style.top = Math.max(0, snap((h - height) / 2, dpr)) + 'px';
  }

  // A change of device pixels alone (a window moved to another monitor)
  // brings no resize: a query for the present ratio tells it.
  var resolution = null;
  function watchResolution(dpr) {
    if (resolution) resolution.removeEventListener('change', layout);
    resolution = matchMedia('(resolution: ' + dpr + 'dppx)');
    resolution.addEventListener('change', layout);
  }

  function layout() {
    if (!font) font = measureFont();
    var dpr = window.devicePixelRatio || 1;
    watchResolution(dpr);
    var coarse = matchMedia('(pointer: coarse)').matches;
    var upright = window.innerHeight > window.innerWidth;
    var floor = coarse ? (upright ? kLegibleOnTouch : 0) : kMinimumText;
    // Twice: the note to turn the screen takes room of its own.
    for (var pass = 0; pass < 2; ++pass) {
      // The room without the scroll bars the last size may have brought.
      displayEl.style.overflow = 'hidden';
      var w = displayEl.clientWidth, h = displayEl.clientHeight;
      displayEl.style.overflow = '';
      if (graphics) {
        var ch = Math.floor(Math.min(h, w * 3 / 4));
        canvas.style.height = ch + 'px';
        canvas.style.width = Math.floor(ch * 4 / 3) + 'px';
        place(Math.floor(ch * 4 / 3), ch, w, h, dpr);
        turnEl.style.display = 'none';
        break;
      }
      var text = textSize(w, h, floor, dpr);
      var size = text.size, rowPx = text.row;
      screenEl.style.fontSize = size + 'px';
      screenEl.style.setProperty('--cell', text.cell + 'px');
      // The advance exactly the cell, whatever the font's rounding at this
      // size: in a long run the last character stays in its column.
      screenEl.style.letterSpacing = (text.cell - measureLine(size).width / 80) + 'px';
      screenEl.style.setProperty('--row', rowPx + 'px');
      screenEl.style.setProperty('--box-glyph', boxGlyphFit(size, rowPx, dpr));
      var width = 80 * text.cell;
      place(width, textRows * rowPx, w, h, dpr);
      var turn = coarse && upright && width > w + 1 ? 'block' : 'none';
      if (turnEl.style.display === turn) break;
      turnEl.style.display = turn;
    }
    placeCursor();
    placeTyping();
  }

  function cellSize() {
    var row = rowEls[0];
    if (!row) return null;
    var r = row.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width / 80, height: r.height };
  }

  // The cell under a point, 1-based, or null outside the text screen.
  function cellAt(x, y) {
    var cell = cellSize();
    if (!cell || graphics) return null;
    var col = Math.floor((x - cell.left) / cell.width) + 1, row = Math.floor((y - cell.top) / cell.height) + 1;
    if (col < 1 || col > 80 || row < 1 || row > rowEls.length) return null;
    return { col: col, row: row };
  }

  function placeCursor() {
    var cell = cellSize();
    if (graphics || ended || !cell || cursor.look === 0 || cursor.row >= rowEls.length) {
      cursorEl.style.display = 'none';
      return;
    }
    var page = pageEl.getBoundingClientRect();
    var height = cursor.look === 1 ? Math.max(2, Math.round(cell.height / 8)) : cell.height;
    cursorEl.style.display = 'block';
    cursorEl.style.left = (cell.left - page.left + cursor.col * cell.width) + 'px';
    cursorEl.style.top = (cell.top - page.top + (cursor.row + 1) * cell.height - height) + 'px';
    cursorEl.style.width = cell.width + 'px';
    cursorEl.style.height = height + 'px';
  }

  // ---- the rows -------------------------------------------------------

  // Box drawing, blocks and shades: frames and decoration, which a screen
  // reader is not given and a copy leaves out at the ends of rows.
  function isDecoration(cp) { return cp >= 0x2500 && cp <= 0x259F; }
  var kDecorationRun = 8;

  // One row from its cells: (code point, look) pairs. Runs of one look are
  // one span; runs of decoration are spans of their own, hidden from screen
  // readers, and a row of nothing else is hidden whole.
  function drawRow(r, cells, base) {
    var frag = document.createDocumentFragment();
    var text = '', look = -1, deco = false, all = '', looks = new Uint32Array(80), plain = false;
    function flush() {
      if (look < 0) return;
      var span = document.createElement('span');
      span.className = 'f' + (look & 15) + ' b' + ((look >> 4) & 15) + (look & 0x100 ? ' u' : '') + (look & 0x200 ? ' k' : '');
      if (deco) {
        // The glyphs in a box of their own, stretched to fill the row; the
        // cells' background stays on the run, unstretched, on its pixels.
        var glyphs = document.createElement('span');
        if (look & 0x100) glyphs.className = 'u';
        glyphs.textContent = text;
        span.className += ' d';
        span.setAttribute('aria-hidden', 'true');
        span.appendChild(glyphs);
      } else {
        span.textContent = text;
      }
      // Each run as wide as its cells, so that the next starts on its cell
      // whatever the font's rounding of its advances.
      span.style.width = 'calc(var(--cell) * ' + text.length + ')';
      frag.appendChild(span);
    }
    for (var c = 0; c < 80; c++) {
      var cp = cells[base + c * 2], l = cells[base + c * 2 + 1];
      var ch = String.fromCodePoint(cp);
      // Blanks go with the text: a frame's side after them starts a run of
      // its own, on its cell's pixels.
      var d = cp !== 32 && isDecoration(cp);
      if (cp !== 32 && !d) plain = true;
      // Runs of decoration stay short: each starts on its cell's pixels, so
      // that the font's rounding of its advance cannot move a frame's
      // corner or a block off the column of the rows above and below.
      if (l !== look || d !== deco || (d && text.length === kDecorationRun)) { flush(); look = l; deco = d; text = ''; }
      text += ch;
      all += ch;
      looks[c] = l;
    }
    flush();
    var el = rowEls[r];
    el.replaceChildren(frag);
    if (plain) el.removeAttribute('aria-hidden');
    else el.setAttribute('aria-hidden', 'true');
    rowTexts[r] = all;
    rowLooks[r] = looks;
  }

  function text(cellsPtr, rows, changedPtr, look, col, row) {
    if (graphics || screenEl.style.display === 'none') show(false);
    if (rows !== textRows) { textRows = rows; }
    while (rowEls.length < rows) { var d = document.createElement('div'); screenEl.appendChild(d); rowEls.push(d); }
    while (rowEls.length > rows) { screenEl.removeChild(rowEls.pop()); rowTexts.pop(); rowLooks.pop(); }
    var before = { texts: rowTexts.slice(), looks: rowLooks.slice() };
    var cells = HEAPU32.subarray(cellsPtr >> 2, (cellsPtr >> 2) + rows * 160);
    for (var r = 0; r < rows; r++) if (HEAPU8[changedPtr + r]) drawRow(r, cells, r * 160);
    var relayout = screenEl.dataset.rows !== String(rows);
    screenEl.dataset.rows = String(rows);
    cursor = { look: look & 15, col: col, row: row };
    cursorEl.style.background = colours[look >> 4] || '#aaa';
    if (relayout) layout(); else placeCursor();
    review(before);
  }

  // ---- what a screen reader is told -------------------------------------

  var saying = [];
  var sayTimer = 0;
  var statusTimer = 0;
  var statusHeard = [];  // the words of the bottom row last told
  var sectionHeard = '';
  var prompt = null;     // { row, label, field, opened } while the cursor shows
  var lastKey = '';      // the reader's last key, by its key name
  var askedFromBar = false;  // the key bar gave the input the focus ahead of a question
  var kSayMs = 100;      // what came at once is told together
  var kStatusMs = 500;   // the status line once the screen has settled

  // Text as it is to be heard: no frame or shade characters, the hot-key
  // marks "<F>ind" as "Find", blanks run together.
  function speakable(s) {
    return Array.from(s, function (ch) { return isDecoration(ch.codePointAt(0)) ? ' ' : ch; }).join('')
      .replace(/<(\S)>/g, '$1').replace(/\s+/g, ' ').trim();
  }

  function say(s) {
    s = speakable(s);
    if (!s) return;
    saying.push(s);
    if (!sayTimer) sayTimer = setTimeout(flushSaying, kSayMs);
  }

  function flushSaying() {
    sayTimer = 0;
    spoken.textContent = saying.join('. ');
    saying = [];
  }

  function words(s) {
    var out = [], re = /\S+/g, m;
    while ((m = re.exec(s))) {
      var w = speakable(m[0]);
      if (w) out.push({ text: w, col: m.index });
    }
    return out;
  }

  // The section the title bar names ("§-Title"), also the tab's title.
  function sectionOf(row) {
    var at = row ? row.indexOf('\u00a7-') : -1;
    return at < 0 ? '' : row.slice(at + 2).split(/\s{2,}/)[0].trim();
  }

  // The bottom row's words that changed since it was last told, after its
  // first word (its label: "L:"), and the section when it changed.
  function statusNews() {
    var now = words(rowTexts[textRows - 1] || '');
    var known = {};
    statusHeard.forEach(function (w) { known[w.col + ' ' + w.text] = 1; });
    statusHeard = now;
    var changed = now.filter(function (w) { return !known[w.col + ' ' + w.text]; });
    if (changed.length && changed[0] !== now[0]) changed.unshift(now[0]);
    var news = changed.map(function (w) { return w.text; }).join(' ');
    var section = sectionOf(rowTexts[0]);
    if (section && section !== sectionHeard) {
      sectionHeard = section;
      news = section + (news ? '. ' + news : '');
    }
    return news;
  }

  function tellStatus() {
    statusTimer = 0;
    if (prompt || graphics || ended) return;
    say(statusNews());
  }

  function statusLater() {
    clearTimeout(statusTimer);
    statusTimer = setTimeout(tellStatus, kStatusMs);
  }

  // A prompt's label ("Text to find:", "... search?") and the answer after it.
  function splitPrompt(row) {
    var m = /^(.*?[:?])(\s.*)?$/.exec(row.trim());
    return m ? { label: m[1], field: (m[2] || '').trim() } : { label: row.trim(), field: '' };
  }

  function endPrompt() {
    if (!prompt) return;
    var answer = lastKey === 'Escape' ? 'cancelled'
      : prompt.field !== prompt.opened || lastKey === 'Enter' ? prompt.field : lastKey.length === 1 ? lastKey.toUpperCase() : '';
    say(prompt.label + ' ' + answer);
    prompt = null;
    closeTyping();
  }

  // The cursor shows only where the program asks for an answer.
  function reviewPrompt() {
    var on = cursor.look !== 0 && cursor.row < textRows && !graphics;
    var parts = on ? splitPrompt(rowTexts[cursor.row] || '') : null;
    if (prompt && (!on || cursor.row !== prompt.row || parts.label !== prompt.label)) endPrompt();
    if (!on) return false;
    if (prompt) {
      prompt.field = parts.field;
      placeTyping();
      return false;
    }
    prompt = { row: cursor.row, label: parts.label, field: parts.field, opened: parts.field };
    say(rowTexts[cursor.row]);
    openTyping(parts.label);
    return true;
  }

  // The bar that moved: where only colours changed, the cells of the look
  // that moved (it was in some changed cells and is in others), as one run;
  // the longest such, and of those the rarest on the screen.
  function barMoved(before) {
    var groups = {}, oldLooks = {}, count = 0;
    for (var r = 0; r < textRows; r++) {
      if (before.texts[r] !== rowTexts[r] || !before.looks[r]) continue;
      for (var c = 0; c < 80; c++) {
        var was = before.looks[r][c], now = rowLooks[r][c];
        if (was === now) continue;
        if (++count > 3 * 80) return '';
        oldLooks[was] = 1;
        var g = groups[now] || (groups[now] = { row: r, first: c, last: c, run: true, look: now });
        if (g.row !== r || c !== g.last + 1 && c !== g.first) g.run = false;
        g.last = c;
      }
    }
    var all = Object.keys(groups).map(function (k) { return groups[k]; });
    var runs = all.filter(function (g) { return g.run && (all.length === 1 || oldLooks[g.look]); });
    if (!runs.length) return '';
    function onScreen(look) {
      var n = 0;
      rowLooks.forEach(function (looks) { looks.forEach(function (l) { if (l === look) ++n; }); });
      return n;
    }
    runs.sort(function (a, b) { return (b.last - b.first) - (a.last - a.first) || onScreen(a.look) - onScreen(b.look); });
    return rowTexts[runs[0].row].slice(runs[0].first, runs[0].last + 1);
  }

  // A window drawn over the screen: the first changed row starts, at the
  // first changed column or after blanks, with a frame's corner; its text
  // is the rows from there to the last changed row, inside its sides.
  function windowOpened(before) {
    var top = -1, bottom = -1, left = 80;
    for (var r = 0; r < textRows; r++) {
      var was = before.texts[r] || '', now = rowTexts[r];
      if (was === now) continue;
      var a = 0;
      while (a < 80 && was[a] === now[a]) ++a;
      if (top < 0) top = r;
      bottom = r;
      left = Math.min(left, a);
    }
    if (top < 0) return '';
    var row = rowTexts[top], corner = left;
    while (corner < 80 && row[corner] === ' ') ++corner;
    if ('\u250c\u2554\u2552\u2553'.indexOf(row[corner]) < 0) return '';
    var right = corner + 1;
    while (right < 80 && '\u2510\u2557\u2555\u2556'.indexOf(row[right]) < 0) ++right;
    if (right >= 80) return '';
    var lines = [];
    for (var k = top; k <= bottom; k++) lines.push(rowTexts[k].slice(corner, right + 1));
    return lines.join(' ');
  }

  function review(before) {
    var title = sectionOf(rowTexts[0]);
    if (title) document.title = title + ' \u2013 VELLUM';
    if (reviewPrompt()) return;
    var bar = barMoved(before);
    if (bar) say(bar);
    var moved = rowTexts.some(function (t, r) { return t !== before.texts[r]; });
    if (!moved) return;
    var box = windowOpened(before);
    if (box) say(box);
    else statusLater();
  }

  // ---- the answer to a prompt, through a real text input ------------------

  var typed = '';  // what the input has passed on as keys

  function placeTyping() {
    if (!prompt) return;
    var cell = cellSize();
    if (!cell) return;
    var page = pageEl.getBoundingClientRect();
    typing.style.left = (cell.left - page.left) + 'px';
    typing.style.top = (cell.top - page.top + prompt.row * cell.height) + 'px';
    typing.style.width = cell.width * 80 + 'px';
    typing.style.height = cell.height + 'px';
  }

  function openTyping(label) {
    typing.value = '';
    typed = '';
    typing.setAttribute('aria-label', speakable(label) || 'Answer');
    typing.style.display = 'block';
    placeTyping();
    typing.focus({ preventScroll: true });
  }

  function closeTyping() {
    var had = document.activeElement === typing;
    typing.style.display = 'none';
    typing.value = '';
    typed = '';
    if (had && !ended) screenEl.focus({ preventScroll: true });
  }

  // Text that came without its keys (a touch keyboard, a composition, a
  // paste): the difference to what was passed on, as Backspaces and
  // characters.
  function onTyped(e) {
    if (e.isComposing) return;
    var now = typing.value, same = 0;
    while (same < now.length && same < typed.length && now[same] === typed[same]) ++same;
    for (var i = same; i < typed.length; ++i) pushKey('Backspace', 'Backspace', 0);
    Array.from(now.slice(same)).forEach(function (ch) { pushKey(ch === ' ' ? 'Space' : '', ch, 0); });
    typed = now;
  }

  // ---- keys -----------------------------------------------------------

  var kModifierKeys = { Shift: 1, Control: 1, Alt: 1, AltGraph: 1, Meta: 1, CapsLock: 1, NumLock: 1, ScrollLock: 1, OS: 1 };
  // The keys the viewer takes with Ctrl or with Alt; every other Ctrl or
  // Alt combination is the browser's.
  var kWithCtrl = { ArrowLeft: 1, ArrowRight: 1, PageUp: 1, PageDown: 1 };
  var kWithAlt = { KeyC: 1 };
  // The function keys the viewer uses; the others (reload, the address
  // bar, caret browsing, full screen, the browser's tools) are the browser's.
  var kFunctionKeys = { F1: 1, F10: 1, 'S-F1': 1, 'S-F3': 1 };
  // A touch keyboard may give a key with no place: its place by its name.
  var kPlaceOfName = { Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab', Escape: 'Escape', Delete: 'Delete',
                       ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown' };

  function takes(e, code) {
    if (/^F\d+$/.test(code)) return !e.ctrlKey && !e.altKey && !!kFunctionKeys[(e.shiftKey ? 'S-' : '') + code];
    var altGr = e.ctrlKey && e.altKey;
    if (altGr) return e.key.length === 1;  // types text on many layouts
    if (e.altKey) return !!kWithAlt[code];
    if (e.ctrlKey) return !!kWithCtrl[code];
    return true;
  }

  function pushKey(code, key, mods) {
    lastKey = key;
    events.push({ kind: 1, code: code, key: key, mods: mods });
    wake();
  }

  function onKey(e) {
    // After the end every key is the browser's.
    if (ended || e.isComposing || e.keyCode === 229 || e.metaKey || kModifierKeys[e.key]) return;
    if (e.key === 'Unidentified' || e.key === 'Process' || e.key === 'Dead') return;
    var code = e.code && e.code !== 'Unidentified' ? e.code : kPlaceOfName[e.key] || '';
    if (e.altKey && !e.ctrlKey && code === 'Enter') { e.preventDefault(); toggleFullScreen(); return; }
    if (!takes(e, code)) return;
    e.preventDefault();
    pushKey(code, e.key, (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0));
  }

  // The key bar: each button is its key. A key that asks for an answer
  // puts the focus on the text input at once, while the tap still counts
  // as the reader's, so that the touch keyboard comes up.
  function onKeyBar(e) {
    var button = e.target.closest('button');
    if (!button || ended) return;
    pushKey(button.dataset.code, button.dataset.key, 0);
    if (button.dataset.asks && !prompt) {
      typing.style.display = 'block';
      typing.focus({ preventScroll: true });
      askedFromBar = true;
    } else {
      (prompt ? typing : screenEl).focus({ preventScroll: true });
    }
  }

  // ---- the wheel, clicks, taps and swipes -----------------------------------

  function pushMouse(kind, place) {
    events.push({ kind: kind, down: place.down, col: place.col, row: place.row });
    wake();
  }

  // One turn of the wheel (or as far on a touchpad) is one step. With Ctrl
  // (and a touchpad's pinch) it is the browser's zoom; sideways, its scroll.
  function onWheel(e) {
    if (ended || e.ctrlKey || Math.abs(e.deltaY) < Math.abs(e.deltaX)) return;
    e.preventDefault();
    wheelDelta += e.deltaMode === 1 ? e.deltaY * 33 : e.deltaY;
    var at = cellAt(e.clientX, e.clientY) || { col: 1, row: 1 };
    while (Math.abs(wheelDelta) >= 50) {
      var down = wheelDelta > 0;
      wheelDelta -= down ? 100 : -100;
      if (Math.abs(wheelDelta) < 50) wheelDelta = 0;
      pushMouse(2, { down: down, col: at.col, row: at.row });
    }
  }

  var gesture = null;
  var kTapSlop = 10;       // px a tap may move
  var kClickSlop = 4;      // px a click may move
  var kLongPressMs = 600;  // longer is the browser's (selecting text)

  function onPointerDown(e) {
    if (ended || (e.pointerType === 'mouse' && e.button !== 0)) return;
    gesture = { id: e.pointerId, x: e.clientX, y: e.clientY, lastY: e.clientY, at: performance.now(),
                touch: e.pointerType !== 'mouse', swiped: false, travel: 0 };
  }

  // A vertical swipe scrolls as the wheel does, one step (three lines) for
  // every three rows the finger moves, so that the text follows it.
  function onPointerMove(e) {
    var g = gesture;
    if (!g || g.id !== e.pointerId || !g.touch || graphics) return;
    var dx = e.clientX - g.x, dy = e.clientY - g.y;
    if (!g.swiped && (Math.abs(dy) < kTapSlop || Math.abs(dy) < Math.abs(dx))) return;
    g.swiped = true;
    g.travel += e.clientY - g.lastY;
    g.lastY = e.clientY;
    var cell = cellSize();
    var step = cell ? cell.height * 3 : 48;
    var at = cellAt(g.x, g.y) || { col: 1, row: 1 };
    while (Math.abs(g.travel) >= step) {
      var down = g.travel < 0;  // the finger goes up: the text moves on
      g.travel += down ? step : -step;
      pushMouse(2, { down: down, col: at.col, row: at.row });
    }
  }

  // A tap or a click on a cell is a click there (a menu or list entry is
  // chosen); at a prompt it brings back the text input; on a program's
  // picture it is the key that ends it.
  function onPointerUp(e) {
    var g = gesture;
    gesture = null;
    if (!g || g.id !== e.pointerId || g.swiped || ended) return;
    var moved = Math.hypot(e.clientX - g.x, e.clientY - g.y);
    if (moved > (g.touch ? kTapSlop : kClickSlop) || performance.now() - g.at > kLongPressMs) return;
    var selection = getSelection();
    if (!g.touch && selection && !selection.isCollapsed) return;
    if (graphics) { pushKey('ArrowLeft', 'ArrowLeft', 0); return; }
    if (prompt) { typing.focus({ preventScroll: true }); return; }
    var at = cellAt(e.clientX, e.clientY);
    if (at) pushMouse(3, { down: true, col: at.col, row: at.row });
  }

  function onPointerCancel() { gesture = null; }

  // ---- copying ----------------------------------------------------------

  // The characters of `row` inside `range`: [from, to) as columns.
  function selectedColumns(row, range) {
    if (!range.intersectsNode(row)) return null;
    var whole = document.createRange();
    whole.selectNodeContents(row);
    var from = 0, to = 80;
    if (range.compareBoundaryPoints(Range.START_TO_START, whole) > 0) {
      var head = document.createRange();
      head.setStart(row, 0);
      head.setEnd(range.startContainer, range.startOffset);
      from = head.toString().length;
    }
    if (range.compareBoundaryPoints(Range.END_TO_END, whole) < 0) {
      var upTo = document.createRange();
      upTo.setStart(row, 0);
      upTo.setEnd(range.endContainer, range.endOffset);
      to = upTo.toString().length;
    }
    return from < to ? { from: from, to: to } : null;
  }

  var kFrameSides = '\u2502\u2551\u2503';

  // The selected text as a reader would have typed it: a frame's sides
  // left out (a vertical line in the same column on every row, on the left
  // and on the right), no blanks at the ends of rows, the indent the rows
  // share taken off. A box of a diagram, with its corners, stays whole.
  function cleanCopy(pieces) {
    function side(edge) {
      var column = -1;
      for (var i = 0; i < pieces.length; i++) {
        var p = pieces[i], t = p.text, k = edge === 'left' ? t.search(/\S/) : t.search(/\S\s*$/);
        if (k < 0) continue;
        if (kFrameSides.indexOf(t[k]) < 0) return -1;
        if (column >= 0 && column !== p.from + k) return -1;
        column = p.from + k;
      }
      return column;
    }
    var sides = [side('left'), side('right')];
    if (sides[0] < 0 || sides[1] < 0) sides = [];
    sides.forEach(function (column) {
      pieces.forEach(function (p) {
        var k = column - p.from;
        if (k >= 0 && k < p.text.length) p.text = p.text.slice(0, k) + ' ' + p.text.slice(k + 1);
      });
    });
    var indent = Infinity;
    pieces.forEach(function (p) {
      p.text = p.text.replace(/\s+$/, '');
      var k = p.text.search(/\S/);
      if (k >= 0) indent = Math.min(indent, p.from + k);
    });
    var lines = pieces.map(function (p) {
      var k = p.text.search(/\S/);
      if (k < 0) return '';
      // A row the selection starts inside keeps no indent of its own.
      var pad = p.from > indent ? 0 : p.from + k - indent;
      return ' '.repeat(pad) + p.text.slice(k);
    });
    while (lines.length && !lines[0]) lines.shift();
    while (lines.length && !lines[lines.length - 1]) lines.pop();
    return lines.join('\n');
  }

  function onCopy(e) {
    var selection = getSelection();
    if (!selection || !selection.rangeCount || graphics) return;
    var range = selection.getRangeAt(0);
    if (!range.intersectsNode(screenEl) || !e.clipboardData) return;
    var pieces = [];
    rowEls.forEach(function (row, r) {
      var part = selectedColumns(row, range);
      if (part) pieces.push({ from: part.from, text: rowTexts[r].slice(part.from, part.to) });
    });
    if (!pieces.length) return;
    e.clipboardData.setData('text/plain', cleanCopy(pieces));
    e.preventDefault();
  }

  // ---- mode 13h ---------------------------------------------------------

  function drawFrame() {
    frameRequested = false;
    if (!framePending) return;
    framePending = false;
    context.putImageData(image, 0, 0);
  }

  // The frame is copied now and drawn at the next animation frame: a
  // program that presents faster than the display shows the latest.
  function frame(rgbaPtr) {
    if (!graphics) show(true);
    image.data.set(HEAPU8.subarray(rgbaPtr, rgbaPtr + 320 * 200 * 4));
    framePending = true;
    // On the virtual clock the canvas is the picture of the time the page
    // tells, at once.
    if (virtualClock) drawFrame();
    else if (!frameRequested) { frameRequested = true; requestAnimationFrame(drawFrame); }
  }

  // ---- waits and events -------------------------------------------------

  function presented(count) {
    setState('vellumPresents', count);
    if (root.dataset.vellumState === 'loading') setState('vellumState', 'running');
  }

  function wake() {
    var w = wakeWaiter;
    wakeWaiter = null;
    if (w) w();
  }

  // Resolves after ms (never when negative) or, with wakeOnEvent, at the
  // next event of the reader.
  function wait(ms, wakeOnEvent) {
    return new Promise(function (resolve) {
      if (wakeOnEvent && events.length) { resolve(); return; }
      if (ms === 0 && !wakeOnEvent) { yieldQueue.push(resolve); yielder.port2.postMessage(0); return; }
      var timer = 0;
      var done = function () { if (timer) clearTimeout(timer); wakeWaiter = null; resolve(); };
      if (ms >= 0) timer = setTimeout(done, ms);
      if (wakeOnEvent) wakeWaiter = done;
    });
  }

  // Kinds: 1 a key, 2 a wheel step (down or up), 3 a click.
  function takeEvent(codePtr, codeCapacity, keyPtr, keyCapacity, placePtr) {
    var e = events.shift();
    if (!e) return -1;
    if (e.kind === 1) {
      stringToUTF8(e.code, codePtr, codeCapacity);
      stringToUTF8(e.key, keyPtr, keyCapacity);
      return (1 << 8) | e.mods;
    }
    HEAP32[placePtr >> 2] = e.col;
    HEAP32[(placePtr >> 2) + 1] = e.row;
    return (e.kind << 8) | (e.down ? 1 : 0);
  }

  function eventWaiting() { return events.length ? 1 : 0; }

  function setWaiting(waiting) {
    if (waiting) {
      drawFrame();
      // A key of the bar that asks brought no question: the focus goes back.
      if (askedFromBar && !prompt) closeTyping();
      askedFromBar = false;
    }
    setState('vellumWaiting', waiting ? 1 : 0);
  }

  function scriptDone() {
    drawFrame();
    setState('vellumScriptDone', 1);
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (readerEl.requestFullscreen) readerEl.requestFullscreen().catch(function () {});
  }

  function onFullScreen() {
    var on = !!document.fullscreenElement;
    fullButton.textContent = on ? 'Leave full screen' : 'Full screen';
    fullButton.setAttribute('aria-label', fullButton.textContent);
  }

  function download(bytesPtr, count, name) {
    var blob = new Blob([HEAPU8.slice(bytesPtr, bytesPtr + count)], { type: 'application/octet-stream' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    document.body.removeChild(a);
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  }

  var audio = null;
  function beep() {
    try {
      audio = audio || new AudioContext();
      var osc = audio.createOscillator(), gain = audio.createGain();
      osc.type = 'square';
      osc.frequency.value = 800;
      gain.gain.value = 0.05;
      osc.connect(gain);
      gain.connect(audio.destination);
      osc.start();
      osc.stop(audio.currentTime + 0.15);
    } catch (err) { /* no sound here */ }
  }

  // The end: the keys are the browser's again, and the way back has the focus.
  function programEnded() {
    ended = true;
    setState('vellumState', 'ended');
    setState('vellumWaiting', 0);
    cursor.look = 0;
    placeCursor();
    prompt = null;
    closeTyping();
    document.getElementById('closed').style.display = 'block';
    document.getElementById('again').focus();
  }

  function message(line) {
    messages.style.display = 'block';
    messages.textContent += line + '\n';
    say(line);
  }

  // Upper-case parameters of the address are the programs' settings.
  function settings() {
    var lines = '';
    params.forEach(function (value, name) { if (/^[A-Z][A-Z0-9_]*$/.test(name)) lines += name + '=' + value + '\n'; });
    return lines;
  }

  function option(name) { return params.get(name) || ''; }

  // The program's end (exit) unwinds the waits it was in: not an error.
  window.addEventListener('unhandledrejection', function (e) {
    if (e.reason && e.reason.name === 'ExitStatus') e.preventDefault();
  });
  window.addEventListener('keydown', onKey);
  displayEl.addEventListener('wheel', onWheel, { passive: false });
  screenEl.addEventListener('pointerdown', onPointerDown);
  screenEl.addEventListener('pointermove', onPointerMove);
  screenEl.addEventListener('pointerup', onPointerUp);
  screenEl.addEventListener('pointercancel', onPointerCancel);
  canvas.addEventListener('pointerdown', onPointerDown);
  canvas.addEventListener('pointerup', onPointerUp);
  canvas.addEventListener('pointercancel', onPointerCancel);
  typing.addEventListener('input', onTyped);
  typing.addEventListener('compositionend', onTyped);
  document.getElementById('keys').addEventListener('click', onKeyBar);
  // The buttons of the bar do not take the focus from the screen or the input.
  document.getElementById('keys').addEventListener('mousedown', function (e) { e.preventDefault(); });
  document.addEventListener('copy', onCopy);
  document.addEventListener('fullscreenchange', onFullScreen);
  window.addEventListener('resize', layout);
  fullButton.addEventListener('click', function () { toggleFullScreen(); });
  // Where the browser cannot put a page full screen (a phone's), no button.
  if (!document.fullscreenEnabled) fullButton.hidden = true;
  document.getElementById('again').addEventListener('click', function () { location.reload(); });
  window.vellumVirtualMs = function () {
    return virtualClock ? page.virtualMs : performance.now() - realStart;
  };

  var page = {
    virtualMs: 0,
    start: start, text: text, frame: frame, presented: presented, wait: wait, takeEvent: takeEvent,
    setWaiting: setWaiting, eventWaiting: eventWaiting, scriptDone: scriptDone, download: download, beep: beep,
    ended: programEnded, message: message, settings: settings, option: option,
  };
  return page;
})();

var Module = {
  thisProgram: 'vellum',
  // The issue the page carries: its image in base64 in the page's issue
  // slot (vellum-build writes it there), put on the program's disk.
  preRun: [function () {
    var slot = document.getElementById('vellum-issue');
    var text = slot ? slot.textContent.replace(/\s+/g, '') : '';
    if (!text) return;
    var bytes = Uint8Array.from(atob(text), function (c) { return c.charCodeAt(0); });
    Module.FS.mkdirTree('/vellum');
    Module.FS.writeFile('/vellum/vellum.img', bytes);
  }],
  print: function (line) { VellumPage.message(line); },
  printErr: function (line) { VellumPage.message(line); },
  onExit: function () { VellumPage.ended(); },
};
