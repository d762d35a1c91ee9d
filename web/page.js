// The page's side of the web host (pc/host/web/web_host.cpp): the text
// screen as rows of DOM text, the mode-13h canvas, the reader's keys and
// wheel, the waits, downloads, and the state the page shows on its root
// element for tests (data-vellum-*).
var VellumPage = (function () {
  'use strict';
  var root = document.documentElement;
  var params = new URLSearchParams(location.search);
  var screenEl = document.getElementById('screen');
  var cursorEl = document.getElementById('cursor');
  var canvas = document.getElementById('frame');
  var context = canvas.getContext('2d');
  var image = context.createImageData(320, 200);
  var messages = document.getElementById('messages');
  var colours = [];
  var rowEls = [];
  var events = [];
  var wakeWaiter = null;
  var framePending = false;
  var frameRequested = false;
  var graphics = false;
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
  }

  function show(isGraphics) {
    graphics = isGraphics;
    screenEl.style.display = isGraphics ? 'none' : '';
    canvas.style.display = isGraphics ? 'block' : 'none';
    if (isGraphics) cursorEl.style.display = 'none';
    setState('vellumMode', isGraphics ? '13h' : 'text');
  }

  // The largest size that shows the whole screen: 80 columns by the rows
  // in text, 4:3 for mode 13h.
  function layout() {
    var w = window.innerWidth, h = window.innerHeight;
    var probe = document.createElement('span');
    probe.textContent = 'MMMMMMMMMM';
    screenEl.appendChild(probe);
    screenEl.style.fontSize = '100px';
    var charWidth = probe.getBoundingClientRect().width / 10 / 100;
    screenEl.removeChild(probe);
    var size = Math.min(w / (80 * charWidth), h / (textRows * 1.17));
    screenEl.style.fontSize = Math.max(6, Math.floor(size * 4) / 4) + 'px';
    var ch = Math.min(h, w * 3 / 4);
    canvas.style.height = Math.floor(ch) + 'px';
    canvas.style.width = Math.floor(ch * 4 / 3) + 'px';
    placeCursor();
  }

  function cellSize() {
    var row = rowEls[0];
    if (!row) return null;
    var r = row.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width / 80, height: r.height };
  }

  function placeCursor() {
    var cell = cellSize();
    if (graphics || !cell || cursor.look === 0 || cursor.row >= rowEls.length) {
      cursorEl.style.display = 'none';
      return;
    }
    var page = document.getElementById('page').getBoundingClientRect();
    var height = cursor.look === 1 ? Math.max(2, Math.round(cell.height / 8)) : cell.height;
    cursorEl.style.display = 'block';
    cursorEl.style.left = (cell.left - page.left + cursor.col * cell.width) + 'px';
    cursorEl.style.top = (cell.top - page.top + (cursor.row + 1) * cell.height - height) + 'px';
    cursorEl.style.width = cell.width + 'px';
    cursorEl.style.height = height + 'px';
  }

  // One row from its cells: (code point, look) pairs; runs of one look
  // are one span.
  function drawRow(el, cells, base) {
    var frag = document.createDocumentFragment();
    var text = '', look = -1;
    function flush() {
      if (look < 0) return;
      var span = document.createElement('span');
      span.className = 'f' + (look & 15) + ' b' + ((look >> 4) & 15) + (look & 0x100 ? ' u' : '') + (look & 0x200 ? ' k' : '');
      span.textContent = text;
      frag.appendChild(span);
    }
    for (var c = 0; c < 80; c++) {
      var cp = cells[base + c * 2], l = cells[base + c * 2 + 1];
      if (l !== look) { flush(); look = l; text = ''; }
      text += String.fromCodePoint(cp);
    }
    flush();
    el.replaceChildren(frag);
  }

  function text(cellsPtr, rows, changedPtr, look, col, row) {
    if (graphics || screenEl.style.display === 'none') show(false);
    if (rows !== textRows) { textRows = rows; }
    while (rowEls.length < rows) { var d = document.createElement('div'); screenEl.appendChild(d); rowEls.push(d); }
    while (rowEls.length > rows) screenEl.removeChild(rowEls.pop());
    var cells = HEAPU32.subarray(cellsPtr >> 2, (cellsPtr >> 2) + rows * 160);
    for (var r = 0; r < rows; r++) if (HEAPU8[changedPtr + r]) drawRow(rowEls[r], cells, r * 160);
    var relayout = screenEl.dataset.rows !== String(rows);
    screenEl.dataset.rows = String(rows);
    cursor = { look: look & 15, col: col, row: row };
    cursorEl.style.background = colours[look >> 4] || '#aaa';
    if (relayout) layout(); else placeCursor();
  }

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
    return (2 << 8) | (e.down ? 1 : 0);
  }

  function eventWaiting() { return events.length ? 1 : 0; }

  function setWaiting(waiting) {
    if (waiting) drawFrame();
    setState('vellumWaiting', waiting ? 1 : 0);
  }

  function scriptDone() {
    drawFrame();
    setState('vellumScriptDone', 1);
  }

  function toggleFullScreen() {
    var display = document.getElementById('display');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (display.requestFullscreen) display.requestFullscreen().catch(function () {});
  }

  var kModifierKeys = { Shift: 1, Control: 1, Alt: 1, AltGraph: 1, Meta: 1, CapsLock: 1, NumLock: 1, ScrollLock: 1, OS: 1 };

  function onKey(e) {
    if (e.isComposing || e.metaKey || kModifierKeys[e.key]) return;
    if (e.altKey && !e.ctrlKey && e.code === 'Enter') { e.preventDefault(); toggleFullScreen(); return; }
    // Ctrl with a character stays the browser's: find, copy, paste, zoom.
    if (e.ctrlKey && !e.altKey && e.key.length === 1) return;
    e.preventDefault();  // F-keys, Alt with a letter, Tab, Backspace: the page's
    events.push({ kind: 1, code: e.code, key: e.key, mods: (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) });
    wake();
  }

  // One turn of the wheel (or as far on a touchpad) is one step.
  function onWheel(e) {
    e.preventDefault();
    wheelDelta += e.deltaMode === 1 ? e.deltaY * 33 : e.deltaY;
    var cell = cellSize();
    var col = 1, row = 1;
    if (cell && !graphics) {
      col = Math.min(80, Math.max(1, Math.floor((e.clientX - cell.left) / cell.width) + 1));
      row = Math.min(rowEls.length, Math.max(1, Math.floor((e.clientY - cell.top) / cell.height) + 1));
    }
    while (Math.abs(wheelDelta) >= 50) {
      var down = wheelDelta > 0;
      wheelDelta -= down ? 100 : -100;
      if (Math.abs(wheelDelta) < 50) wheelDelta = 0;
      events.push({ kind: 2, down: down, col: col, row: row });
    }
    wake();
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

  function ended() {
    setState('vellumState', 'ended');
    setState('vellumWaiting', 0);
    cursor.look = 0;
    placeCursor();
    document.getElementById('closed').style.display = 'block';
  }

  function message(line) {
    messages.style.display = 'block';
    messages.textContent += line + '\n';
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
  document.getElementById('display').addEventListener('wheel', onWheel, { passive: false });
  window.addEventListener('resize', layout);
  document.getElementById('full').addEventListener('click', function (e) { e.currentTarget.blur(); toggleFullScreen(); });
  document.getElementById('again').addEventListener('click', function () { location.reload(); });
  window.vellumVirtualMs = function () {
    return virtualClock ? page.virtualMs : performance.now() - realStart;
  };

  var page = {
    virtualMs: 0,
    start: start, text: text, frame: frame, presented: presented, wait: wait, takeEvent: takeEvent,
    setWaiting: setWaiting, eventWaiting: eventWaiting, scriptDone: scriptDone, download: download, beep: beep, ended: ended,
    message: message, settings: settings, option: option,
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
