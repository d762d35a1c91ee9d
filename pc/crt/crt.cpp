#include "pc/crt/crt.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/bios/video_bios.h"
#include "pc/exit_chain.h"
#include "pc/host_link.h"
#include "pc/keyboard/keyboard.h"
#include "pc/text/cp437.h"
#include "pc/text/text_video.h"
#include "pc/unit_state.h"
#include "pc/vga/vga_text.h"

namespace pc::crt {
namespace {

CrtState* g_crt = nullptr;

VideoState& vid() { return video_state(); }

// The console's state, its window following the BIOS's mode changes: a
// mode 13h screen has a 40 x 25 text grid.
CrtState& st() {
  CrtState& c = bound_state(g_crt, "console");
  const VideoState& v = vid();
  if (c.mode_changes_seen != v.mode_changes) {
    c.mode_changes_seen = v.mode_changes;
    bool graphics = v.mode == 0x13;
    c.win_left = 0, c.win_top = 0;
    c.win_right = graphics ? 39 : kTextColumns - 1;
    c.win_bottom = static_cast<uint8_t>((graphics ? 25 : v.rows) - 1);
  }
  return c;
}

int cursor_x() { return vid().cursor_col[0]; }  // absolute, 0-based
int cursor_y() { return vid().cursor_row[0]; }
void set_cursor(int x, int y) {
  vid().cursor_col[0] = static_cast<uint8_t>(x);
  vid().cursor_row[0] = static_cast<uint8_t>(y);
}

uint8_t* cell(int x, int y) { return text_cells() + (y * kTextColumns + x) * 2; }

void blank_row(int y, int x1, int x2, uint8_t attr) {
  for (int x = x1; x <= x2; ++x) {
    cell(x, y)[0] = 0x20;
    cell(x, y)[1] = attr;
  }
}

// Moves rows [top, bottom] of the window by one: up (lines > 0) or down.
void scroll_window(int top, int bottom, int lines) {
  const CrtState& c = st();
  if (vid().mode == 0x13) {
    vga_scroll_text(top, bottom, c.win_left, c.win_right, lines, c.text_attr);
    return;
  }
  int width = (c.win_right - c.win_left + 1) * 2;
  if (lines > 0) {
    for (int y = top; y < bottom; ++y) std::memmove(cell(c.win_left, y), cell(c.win_left, y + 1), width);
    blank_row(bottom, c.win_left, c.win_right, c.text_attr);
  } else {
    for (int y = bottom; y > top; --y) std::memmove(cell(c.win_left, y), cell(c.win_left, y - 1), width);
    blank_row(top, c.win_left, c.win_right, c.text_attr);
  }
  if (top < bottom) note_scroll(top, bottom, c.win_left, c.win_right, lines);
}

void line_feed() {
  if (cursor_y() < st().win_bottom)
    set_cursor(cursor_x(), cursor_y() + 1);
  else
    scroll_window(st().win_top, st().win_bottom, 1);
}

void put_visible(uint8_t ch) {
  int x = cursor_x(), y = cursor_y();
  if (vid().mode == 0x13) {
    vga_put_char(x, y, ch, st().text_attr);
  } else {
    cell(x, y)[0] = ch;
    cell(x, y)[1] = st().text_attr;
  }
  if (x < st().win_right) {
    set_cursor(x + 1, y);
  } else {
    set_cursor(st().win_left, y);
    line_feed();
  }
}

void wait_for_key() {
  while (!key_in_buffer()) {
    check_signals();
    present();
    wait_for_input(-1);
  }
}

}  // namespace

void bind_crt(CrtState* state) { g_crt = state; }

void window(int x1, int y1, int x2, int y2) {
  int rows = vid().mode == 0x13 ? 25 : text_rows();
  int cols = vid().mode == 0x13 ? 40 : kTextColumns;
  if (x1 < 1 || y1 < 1 || x1 > x2 || y1 > y2 || x2 > cols || y2 > rows) return;
  st().win_left = static_cast<uint8_t>(x1 - 1);
  st().win_top = static_cast<uint8_t>(y1 - 1);
  st().win_right = static_cast<uint8_t>(x2 - 1);
  st().win_bottom = static_cast<uint8_t>(y2 - 1);
  set_cursor(x1 - 1, y1 - 1);
}

void gotoxy(int x, int y) {
  int ax = st().win_left + x - 1, ay = st().win_top + y - 1;
  if (x < 1 || y < 1 || ax > st().win_right || ay > st().win_bottom) return;
  set_cursor(ax, ay);
}

int wherex() { return cursor_x() - st().win_left + 1; }
int wherey() { return cursor_y() - st().win_top + 1; }

namespace {

// The console's text as plain lines: printable characters through the
// screen's glyph table, a line end at the line feed, a backspace taking the
// last character back.
void copy_glyph(uint8_t ch) {
  CrtState& s = st();
  if (s.copy_fd < 0 || !is_text_mode()) return;
  s.copy_line += ch >= 0x20 && ch < 0x7F ? std::string(1, static_cast<char>(ch)) : cp437_utf8(ch);
}

void copy_char(uint8_t ch) {
  CrtState& s = st();
  if (s.copy_fd < 0 || !is_text_mode()) return;
  switch (ch) {
    case 0x07:
    case 0x0D: break;
    case 0x08:
      // A UTF-8 glyph may be several bytes: take back the whole of it.
      while (!s.copy_line.empty() && (static_cast<uint8_t>(s.copy_line.back()) & 0xC0) == 0x80)
        s.copy_line.pop_back();
      if (!s.copy_line.empty()) s.copy_line.pop_back();
      break;
    case 0x0A:
      s.copy_line += '\n';
      flush_console_copy();
      break;
    default: copy_glyph(ch);
  }
}

}  // namespace

void copy_console_when_redirected() {
  if (!isatty(STDOUT_FILENO)) st().copy_fd = STDOUT_FILENO;
}

void flush_console_copy() {
  CrtState& s = st();
  if (s.copy_fd < 0) return;
  size_t done = 0;
  while (done < s.copy_line.size()) {
    ssize_t n = ::write(s.copy_fd, s.copy_line.data() + done, s.copy_line.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else break;  // a reader gone: the screen still has it all
  }
  s.copy_line.clear();
}

void write_char(uint8_t ch) {
  copy_char(ch);
  switch (ch) {
    case 0x07: beep(); break;
    case 0x08:
      if (cursor_x() > st().win_left) set_cursor(cursor_x() - 1, cursor_y());
      break;
    case 0x0A: line_feed(); break;
    case 0x0D: set_cursor(st().win_left, cursor_y()); break;
    default: put_visible(ch); break;
  }
  present_if_due();
}

void write_glyph(uint8_t ch) {
  copy_glyph(ch);
  put_visible(ch);
  present_if_due();
}

void write(const uint8_t* text, int length) {
  for (int i = 0; i < length; ++i) write_char(text[i]);
}

void write(const char* text) { write(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text))); }

void write_line(const char* text) {
  write(text);
  write_char(0x0D);
  write_char(0x0A);
}

uint8_t text_attr() { return st().text_attr; }
void set_text_attr(uint8_t attr) { st().text_attr = attr; }

void text_color(uint8_t colour) {
  st().text_attr = static_cast<uint8_t>((st().text_attr & 0x70) | (colour & 0x8F));
}

void text_background(uint8_t colour) {
  st().text_attr = static_cast<uint8_t>((st().text_attr & 0x8F) | ((colour & 7) << 4));
}

void clr_scr() {
  const CrtState& c = st();
  if (vid().mode == 0x13) {
    vga_clear_text(c.win_top, c.win_bottom, c.win_left, c.win_right, c.text_attr);
  } else {
    for (int y = c.win_top; y <= c.win_bottom; ++y) blank_row(y, c.win_left, c.win_right, c.text_attr);
    if (c.win_left == 0 && c.win_right == kTextColumns - 1 && c.win_top == 0) note_screen_replaced();
  }
  set_cursor(c.win_left, c.win_top);
}

void clr_eol() {
  if (vid().mode == 0x13) {
    vga_clear_text(cursor_y(), cursor_y(), cursor_x(), st().win_right, st().text_attr);
    return;
  }
  blank_row(cursor_y(), cursor_x(), st().win_right, st().text_attr);
}

void ins_line() { scroll_window(cursor_y(), st().win_bottom, -1); }
void del_line() { scroll_window(cursor_y(), st().win_bottom, 1); }

void text_mode(uint8_t mode) {
  set_video_mode(mode);
  st().win_left = 0, st().win_top = 0, st().win_right = 79;
  st().win_bottom = static_cast<uint8_t>(text_rows() - 1);
}

bool key_pressed() {
  check_signals();
  if (st().has_pending_scan || key_in_buffer()) return true;
  present_if_due();
  wait_for_input(0);
  return key_in_buffer();
}

uint8_t read_key() {
  if (st().has_pending_scan) {
    st().has_pending_scan = false;
    return st().pending_scan;
  }
  wait_for_key();
  PcKey k;
  pop_key(k);
  st().last_scan = k.scan;
  if (k.ch == 0 || k.ch == 0xE0) {
    st().pending_scan = k.scan;
    st().has_pending_scan = true;
    return 0;
  }
  return k.ch;
}

uint8_t last_key_scan() { return st().last_scan; }

void delay(int ms) {
  check_signals();
  present();
  pass_time(ms);
  check_signals();
}

void set_check_snow(bool on) { st().check_snow = on; }
bool check_snow() { return st().check_snow; }

void dos_idle() {
  check_signals();
  if (key_in_buffer() || st().has_pending_scan) return;
  present();
  wait_for_input(-1);
  check_signals();
}

void beep() { ring_bell(); }

}  // namespace pc::crt
