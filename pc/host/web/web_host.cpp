#include "pc/host/web/web_host.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "pc/host/headless/headless_host.h"
#include "pc/host/web/web_keys.h"
#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"
#include "pc/text/cp437.h"
#include "pc/vga/frame_rgb.h"
#include "pc/vga/text_rgb.h"

// The page's side (web/page.js): each call is one step of the display.
EM_JS(void, js_start, (const uint32_t* colours), { VellumPage.start(colours); });
EM_JS(void, js_text, (const uint32_t* cells, int rows, const uint8_t* changed, int cursor, int col, int row),
      { VellumPage.text(cells, rows, changed, cursor, col, row); });
EM_JS(void, js_frame, (const uint8_t* rgba), { VellumPage.frame(rgba); });
EM_JS(void, js_presented, (int count), { VellumPage.presented(count); });
EM_JS(double, js_now, (), { return performance.now(); });
EM_JS(void, js_set_waiting, (int waiting), { VellumPage.setWaiting(waiting); });
EM_JS(void, js_script_done, (), { VellumPage.scriptDone(); });
EM_JS(void, js_virtual_ms, (double ms), { VellumPage.virtualMs = ms; });
EM_JS(int, js_option, (const char* name, char* out, int capacity),
      { return stringToUTF8(VellumPage.option(UTF8ToString(name)), out, capacity); });
EM_JS(int, js_take_event, (char* code, int code_capacity, char* key, int key_capacity, int* place),
      { return VellumPage.takeEvent(code, code_capacity, key, key_capacity, place); });
EM_JS(void, js_download, (const uint8_t* bytes, int count, const char* name),
      { VellumPage.download(bytes, count, UTF8ToString(name)); });
EM_JS(void, js_beep, (), { VellumPage.beep(); });
EM_JS(int, js_event_waiting, (), { return VellumPage.eventWaiting(); });
EM_JS(void, js_ended, (), { VellumPage.ended(); });
// Resolves after `ms` (never when negative) or, with `wake`, at the page's
// next key, wheel step or click. Yields the thread to the browser meanwhile.
EM_ASYNC_JS(void, js_wait, (double ms, int wake), { await VellumPage.wait(ms, wake); });

namespace pc {
namespace {

constexpr int kMaxRows = 50;
constexpr int kEventKey = 1, kEventWheel = 2, kEventClick = 3;
// A program that never waits would keep the page from drawing and reading
// keys: after this much real time without a wait it yields for a moment.
constexpr double kLongestBusyMs = 40;

struct ScriptKey {
  uint64_t at;
  bool is_mouse;
  PcKey key;
  MouseEvent mouse;
};

// The page, shared by every host over it (a child program's too).
struct Page {
  bool started = false;
  int hosts = 0;
  bool virtual_clock = false;
  uint64_t virtual_now = 0;
  double real_start = 0;
  double last_yield = 0;
  std::deque<ScriptKey> script;
  uint64_t script_end = 0;  // when the script's last pause is over
  bool script_told = false;
  uint32_t presents = 0;
  // What the page shows, for sending only what changed.
  bool repaint = true;
  bool graphics = false;
  int rows = 0;
  uint32_t mode_changes = 0, repaints = 0;
  bool blink = false, mono = false;
  uint8_t last_cells[kMaxRows * kTextColumns * 2] = {};
  uint32_t cells[kMaxRows * kTextColumns * 2] = {};  // code point, look
  uint8_t changed[kMaxRows] = {};
  uint8_t rgba[kFrameBytes * 4] = {};
};

Page& page() {
  static Page* p = new Page;  // lives as long as the page
  return *p;
}

std::string option(const char* name) {
  char value[4096];
  int n = js_option(name, value, sizeof value);
  return std::string(value, n > 0 ? static_cast<size_t>(n) : 0);
}

void start_page(const std::string& program) {
  Page& p = page();
  p.started = true;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = text_colour_rgb(i);
  js_start(colours);
  p.real_start = js_now();
  p.last_yield = p.real_start;
  p.virtual_clock = option("clock") == "virtual";
  std::deque<ScriptItem> items;
  std::string error;
  if (!parse_key_script(option("keys"), items, error)) {
    std::fprintf(stderr, "%s: keys: %s\n", program.empty() ? "vellum" : program.c_str(), error.c_str());
    std::exit(2);
  }
  uint64_t at = 0;
  for (const ScriptItem& item : items) {
    if (item.is_pause)
      at += static_cast<uint64_t>(item.pause_ms);
    else
      p.script.push_back(ScriptKey{at, item.is_mouse, item.key, item.mouse});
  }
  p.script_end = at;
}

uint64_t clock_ms() {
  Page& p = page();
  return p.virtual_clock ? p.virtual_now : static_cast<uint64_t>(js_now() - p.real_start);
}

void note_clock() { js_virtual_ms(static_cast<double>(clock_ms())); }

// `idle`: the program waits for the reader, so a pause left at the end of
// the script is over too.
void tell_script_done(bool idle = false) {
  Page& p = page();
  if (p.script_told || !p.script.empty()) return;
  if (!idle && clock_ms() < p.script_end) return;
  p.script_told = true;
  js_script_done();
}

// One event of the page into the keyboard buffer; false when none waits.
bool take_page_event() {
  char code[32], key[16];
  int place[2] = {1, 1};
  int event = js_take_event(code, sizeof code, key, sizeof key, place);
  if (event < 0) return false;
  int kind = event >> 8, modifiers = event & 0xFF;
  if (kind == kEventKey) {
    PcKey pc_key;
    if (web_key(code, key, modifiers, pc_key)) push_key(pc_key);
  } else if (kind == kEventWheel) {
    push_mouse_event(MouseEvent{modifiers ? MouseKind::WheelDown : MouseKind::WheelUp, place[0], place[1]});
  } else if (kind == kEventClick) {
    push_mouse_event(MouseEvent{MouseKind::Press, place[0], place[1]});
  }
  return true;
}

// Puts the next key into the BIOS buffer when the buffer is empty: a due
// key of the script, else (the script used up) the reader's next one.
bool deliver() {
  Page& p = page();
  if (key_in_buffer()) return true;
  if (!p.script.empty()) {
    const ScriptKey& next = p.script.front();
    if (next.at > clock_ms()) return false;
    if (next.is_mouse)
      push_mouse_event(next.mouse);
    else
      push_key(next.key);
    p.script.pop_front();
    tell_script_done();
    return key_in_buffer();
  }
  while (!key_in_buffer() && take_page_event()) {
  }
  return key_in_buffer();
}

void wait_real(double ms, bool wake) {
  js_wait(ms, wake ? 1 : 0);
  page().last_yield = js_now();
}

// A short yield when the program has been busy long enough.
void breathe() {
  if (js_now() - page().last_yield >= kLongestBusyMs) wait_real(0, false);
}

// The program waits for the reader's key, the page idle meanwhile.
void wait_for_reader() {
  tell_script_done(true);
  js_set_waiting(1);
  while (!deliver()) wait_real(-1, true);
  js_set_waiting(0);
}

// With the virtual clock, time runs as far as the end of the key script
// (its last pause) and stands still there: a wait that would take it
// further waits, idle, for the reader's key, showing the picture of that
// moment. True when the wait to `until` stopped there.
bool virtual_time_stops(uint64_t until) {
  Page& p = page();
  if (!p.script.empty() || until <= p.script_end) return false;
  if (p.virtual_now < p.script_end) p.virtual_now = p.script_end;
  note_clock();
  tell_script_done(true);
  js_set_waiting(1);
  while (page().script.empty() && !key_in_buffer() && !js_event_waiting()) wait_real(-1, true);
  js_set_waiting(0);
  return true;
}

// With the virtual clock the page yields only after the clock has moved on
// in a wait, never between a present and its wait: what the page shows
// then is the picture of the virtual time it tells.
void breathe_in_virtual_wait() {
  note_clock();
  tell_script_done();
  breathe();
}

void text_present(const TextPicture& text, bool full) {
  Page& p = page();
  int rows = text.rows < kMaxRows ? text.rows : kMaxRows;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* row = text.cells + r * kTextColumns * 2;
    uint8_t* last = p.last_cells + r * kTextColumns * 2;
    bool same = !full;
    for (int i = 0; same && i < kTextColumns * 2; ++i) same = row[i] == last[i];
    p.changed[r] = same ? 0 : 1;
    if (same) continue;
    for (int c = 0; c < kTextColumns; ++c) {
      uint8_t ch = row[c * 2], attr = row[c * 2 + 1];
      TextLook look = text_look(attr, text.blink, text.mono_adapter);
      bool blinking = text.blink && (attr & 0x80);
      uint32_t* cell = p.cells + (r * kTextColumns + c) * 2;
      cell[0] = ch == 0 ? ' ' : cp437_to_unicode(ch);
      cell[1] = static_cast<uint32_t>(look.fg | look.bg << 4 | (look.underline ? 0x100 : 0) | (blinking ? 0x200 : 0));
      last[c * 2] = ch;
      last[c * 2 + 1] = attr;
    }
  }
  // The cursor's look and, as on the VGA, the colour of its cell's character.
  int cursor = text.cursor == CursorLook::Hidden ? 0 : text.cursor == CursorLook::Underline ? 1 : 2;
  if (text.cursor_row >= 0 && text.cursor_row < rows && text.cursor_col >= 0 && text.cursor_col < kTextColumns)
    cursor |= static_cast<int>(p.cells[(text.cursor_row * kTextColumns + text.cursor_col) * 2 + 1] & 0x0F) << 4;
  js_text(p.cells, rows, p.changed, cursor, text.cursor_col, text.cursor_row);
}

void frame_present(const FramePicture& frame) {
  Page& p = page();
  uint32_t palette[256];
  palette_rgb(frame.dac, frame.pel_mask, palette);
  for (int i = 0; i < kFrameBytes; ++i) {
    uint32_t rgb = palette[frame.pixels[i]];
    uint8_t* px = p.rgba + i * 4;
    px[0] = static_cast<uint8_t>(rgb >> 16);
    px[1] = static_cast<uint8_t>(rgb >> 8);
    px[2] = static_cast<uint8_t>(rgb);
    px[3] = 255;
  }
  js_frame(p.rgba);
}

}  // namespace

WebHost::WebHost(const std::string& program) : top_(page().hosts == 0) {
  if (!page().started) start_page(program);
  ++page().hosts;
}

WebHost::~WebHost() { --page().hosts; }

void WebHost::present(const Picture& picture) {
  Page& p = page();
  bool full = p.repaint || picture.mode_changes != p.mode_changes || picture.repaints != p.repaints ||
              picture.graphics() != p.graphics || picture.text.rows != p.rows || picture.text.blink != p.blink ||
              picture.text.mono_adapter != p.mono;
  p.repaint = false;
  p.mode_changes = picture.mode_changes;
  p.repaints = picture.repaints;
  p.graphics = picture.graphics();
  p.rows = picture.text.rows;
  p.blink = picture.text.blink;
  p.mono = picture.text.mono_adapter;
  if (picture.graphics())
    frame_present(picture.frame);
  else
    text_present(picture.text, full);
  js_presented(static_cast<int>(++p.presents));
  note_clock();
  if (!p.virtual_clock) breathe();
}

bool WebHost::wait_input(int timeout_ms) {
  Page& p = page();
  if (deliver()) return true;
  if (timeout_ms == 0) {
    if (p.virtual_clock)
      breathe_in_virtual_wait();
    else
      breathe();
    return deliver();
  }
  if (p.virtual_clock) {
    // As the headless host: the clock jumps to the next key of the script
    // or to the end of the wait.
    if (!p.script.empty()) {
      uint64_t due = p.script.front().at;
      if (timeout_ms < 0 || due <= p.virtual_now + static_cast<uint64_t>(timeout_ms)) {
        if (due > p.virtual_now) p.virtual_now = due;
        breathe_in_virtual_wait();
        return deliver();
      }
    }
    if (timeout_ms > 0) {
      uint64_t until = p.virtual_now + static_cast<uint64_t>(timeout_ms);
      if (virtual_time_stops(until)) return deliver();
      p.virtual_now = until;
      breathe_in_virtual_wait();
      return deliver();
    }
    wait_for_reader();
    return true;
  }
  if (timeout_ms < 0 && p.script.empty()) {
    wait_for_reader();
    return true;
  }
  double deadline = timeout_ms < 0 ? -1 : js_now() + timeout_ms;
  js_set_waiting(1);
  for (;;) {
    double left = deadline < 0 ? -1 : deadline - js_now();
    if (deadline >= 0 && left <= 0) break;
    if (!p.script.empty()) {
      double due = static_cast<double>(p.script.front().at) - static_cast<double>(clock_ms());
      if (left < 0 || due < left) left = due > 0 ? due : 0;
    }
    wait_real(left, true);
    if (deliver()) break;
  }
  js_set_waiting(0);
  return deliver();
}

uint64_t WebHost::now_ms() { return clock_ms(); }

void WebHost::sleep_ms(int ms) {
  Page& p = page();
  if (ms <= 0) {
    if (!p.virtual_clock) breathe();
    return;
  }
  if (p.virtual_clock) {
    uint64_t until = p.virtual_now + static_cast<uint64_t>(ms);
    // Stopped at the script's end, the rest of the pause passes once the
    // reader's key has come (it stays for the program to read).
    virtual_time_stops(until);
    p.virtual_now = until;
    breathe_in_virtual_wait();
    return;
  }
  double deadline = js_now() + ms;
  for (double left = ms; left > 0; left = deadline - js_now()) wait_real(left, false);
}

void WebHost::beep() { js_beep(); }

bool WebHost::has_scripted_keys() const { return !page().script.empty(); }

void WebHost::resume(bool) { page().repaint = true; }

void WebHost::offer_file(const std::string& path, const std::string& name, uint64_t from) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::vector<uint8_t> bytes;
  if (std::fseek(f, static_cast<long>(from), SEEK_SET) == 0) {
    uint8_t chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  }
  std::fclose(f);
  js_download(bytes.data(), static_cast<int>(bytes.size()), name.c_str());
}

void WebHost::shutdown(const Picture& last) {
  if (shut_ || !top_) return;
  shut_ = true;
  page().repaint = true;
  present(last);
  js_ended();
}

}  // namespace pc
