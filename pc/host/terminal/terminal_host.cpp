#include "pc/host/terminal/terminal_host.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/exit_chain.h"
#include "pc/keyboard/keyboard.h"
#include "pc/host/terminal/terminal_stop.h"
#include "pc/monotonic_clock.h"
#include "pc/text/text_snapshot.h"

namespace pc {
namespace {

TerminalHost* g_active = nullptr;  // the host the signal handlers act for
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

void on_resize(int) { g_resized = 1; }
void on_continue(int) { g_continued = 1; }

void install(int sig, void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait returns and repaints
  sigaction(sig, &sa, nullptr);
}

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }

// xterm's mouse reporting: presses, releases and the wheel (1000) in the
// SGR form (1006), which has no limit on the columns.
const char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
const char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

}  // namespace

TerminalHost::TerminalHost(TerminalIo& io, ColourDepth colours) : io_(io), colours_(colours) {}

TerminalHost::TerminalHost(std::unique_ptr<TerminalIo> io, ColourDepth colours)
    : owned_io_(std::move(io)), io_(*owned_io_), colours_(colours) {}

TerminalHost::~TerminalHost() { shutdown(last_); }

bool TerminalHost::start() {
  if (!io_.is_open()) return false;
  setup_ = make_terminal_setup(read_terminal_facts(io_.fd()), colours_);
  keys_.reset(setup_.keys);
  keys_.set_mouse_place([this](MouseEvent& event) { return screen_place(event); });
  if (!io_.enter_raw()) return false;
  read_size();
  io_.put(setup_.enter);
  io_.flush();
  active_ = true;
  g_active = this;
  install(SIGWINCH, on_resize);
  install(SIGCONT, on_continue);
  hold_terminal_for_stops(this);
  return true;
}

void TerminalHost::read_size() {
  int c, r;
  if (io_.size(c, r)) columns_ = c, rows_ = r;
  TerminalCaps caps = setup_.caps;
  caps.columns = columns_;
  caps.rows = rows_;
  writer_.reset(caps);
}

void TerminalHost::take_events() {
  if (g_continued) {
    g_continued = 0;
    if (active_ && !suspended_) {  // the shell may have changed the modes while we were stopped
      io_.enter_raw();
      io_.put(setup_.enter);
      g_resized = 1;
    }
  }
  if (g_resized) {
    g_resized = 0;
    if (active_ && !suspended_) {
      read_size();
      notice_shown_ = false;
      if (have_picture_) show(last_);
    }
  }
}

void TerminalHost::present(const Picture& picture) {
  if (!active_ || suspended_) return;
  last_ = picture;
  have_picture_ = true;
  take_events();
  show(last_);
}

void TerminalHost::show(Picture& picture) {
  TextPicture& text = picture.text;
  if (picture.mode_changes != mode_changes_seen_) {
    mode_changes_seen_ = picture.mode_changes;
    writer_.forget();
  }
  if (picture.repaints != repaints_seen_) {  // the program asked for all of it again
    repaints_seen_ = picture.repaints;
    writer_.forget();
  }
  report_mouse(picture.mouse && is_text_mode(picture.mode));
  if (!is_text_mode(picture.mode)) {  // mode 13h is shown by the graphics host
    io_.flush();
  } else if (columns_ < kTextColumns || rows_ < text.rows) {
    if (!notice_shown_) show_too_small(text.rows);
  } else {
    if (notice_shown_) {
      notice_shown_ = false;
      writer_.forget();
    }
    if (keeping_child_screen_) {
      text.hint_count = 0;  // a scroll would move the child's output
      text.hints_overflowed = false;
      if (writer_.changed_cells(text) > kTextColumns) end_kept_child_screen();
    }
    writer_.present(text, io_);
    io_.flush();
  }
  text.hint_count = 0;
  text.hints_overflowed = false;
}

bool TerminalHost::screen_cell_at(int term_col, int term_row, int& col, int& row) const {
  if (!have_picture_ || notice_shown_ || !is_text_mode(last_.mode)) return false;
  ScreenOrigin origin = screen_origin(columns_, rows_, last_.text.rows);
  int x = term_col - origin.x, y = term_row - origin.y;
  if (x < 0 || x >= kTextColumns || y < 0 || y >= last_.text.rows) return false;
  col = x;
  row = y;
  return true;
}

// The mouse reports terminal cells; the screen may stand centred in a
// larger terminal, so its cells are found through screen_cell_at.
bool TerminalHost::screen_place(MouseEvent& event) const {
  int col = 0, row = 0;
  if (!screen_cell_at(event.col - 1, event.row - 1, col, row)) return false;
  event.col = col + 1;
  event.row = row + 1;
  return true;
}

void TerminalHost::report_mouse(bool on) {
  if (on == mouse_reporting_) return;
  io_.put(on ? kMouseOn : kMouseOff);
  mouse_reporting_ = on;
}

void TerminalHost::show_too_small(int text_rows) {
  char lines[3][96];
  std::snprintf(lines[0], sizeof lines[0], "The terminal is too small: %d x %d.", columns_, rows_);
  std::snprintf(lines[1], sizeof lines[1], "This screen needs at least %d x %d.", kTextColumns, text_rows);
  std::snprintf(lines[2], sizeof lines[2], "Please make the window larger.");
  io_.put("\x1b[0m\x1b[H\x1b[2J\x1b[?25l");
  int top = rows_ / 2 - 1;
  if (top < 0) top = 0;
  for (int i = 0; i < 3 && top + i < rows_; ++i) {
    int length = static_cast<int>(std::strlen(lines[i]));
    if (length > columns_) length = columns_;
    int left = (columns_ - length) / 2;
    io_.put("\x1b[");
    io_.put_number(top + i + 1);
    io_.put(";");
    io_.put_number(left + 1);
    io_.put("H");
    io_.put(lines[i], static_cast<size_t>(length));
  }
  io_.flush();
  notice_shown_ = true;
  writer_.forget();
}

bool TerminalHost::pump(int timeout_ms, bool until_key) {
  uint64_t start = monotonic_ms();
  bool looked = false;  // the terminal is read at least once, even for a timeout of 0
  while (true) {
    check_signals();
    take_events();
    if (keys_.deliver() > 0 && keeping_child_screen_) end_kept_child_screen();
    if (signal_pending()) continue;  // a key of job control: acted on before the next read
    if (until_key && key_in_buffer()) return true;
    int wait = -1;
    if (timeout_ms >= 0) {
      uint64_t elapsed = monotonic_ms() - start;
      if (elapsed >= static_cast<uint64_t>(timeout_ms) && looked) return key_in_buffer();
      wait = elapsed >= static_cast<uint64_t>(timeout_ms) ? 0 : timeout_ms - static_cast<int>(elapsed);
    }
    KeyReader::Read r = keys_.read(io_, wait);
    if (r == KeyReader::Read::EscTimedOut) continue;
    looked = true;
    if (r == KeyReader::Read::Gone) {
      // The terminal is gone (hang-up): nobody can answer any more.
      active_ = false;
      terminate(128 + SIGHUP);
    }
  }
}

bool TerminalHost::wait_input(int timeout_ms) {
  if (!active_) return key_in_buffer();
  if (key_in_buffer()) return true;
  return pump(timeout_ms, true);
}

void TerminalHost::sleep_ms(int ms) {
  if (ms <= 0) return;
  if (!active_) {
    struct timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) check_signals();
    return;
  }
  pump(ms, false);
}

uint64_t TerminalHost::now_ms() { return monotonic_ms(); }

void TerminalHost::beep() {
  if (!active_) return;
  io_.put("\a");
  io_.flush();
}

void TerminalHost::suspend() {
  if (!active_ || suspended_) return;
  // The child gets the terminal as our screen left it, on the same screen,
  // so a program that writes plain text writes under "Executing ...".
  report_mouse(false);
  io_.flush();
  io_.put(setup_.hand_over);
  ScreenOrigin origin = screen_origin(columns_, rows_, last_.text.rows);
  io_.put("\x1b[");
  io_.put_number(origin.y + last_.text.cursor_row + 1);
  io_.put(";");
  io_.put_number(origin.x + last_.text.cursor_col + 1);
  io_.put("H");
  io_.flush();
  io_.restore_modes();
  suspended_ = true;
}

void TerminalHost::resume(bool child_wrote_terminal) {
  if (!active_ || !suspended_) return;
  suspended_ = false;
  io_.enter_raw();
  if (child_wrote_terminal) keeping_child_screen_ = true;
  if (keeping_child_screen_) {
    // Keep what the child left; our cells are taken as still shown.
    io_.put(setup_.take_back);
    io_.flush();
    writer_.lose_pen_and_cursor();
    return;
  }
  io_.put(setup_.enter);
  io_.flush();
  read_size();
  notice_shown_ = false;
}

// After a child that wrote on the terminal itself: a prompt drawn over its
// output goes out as a change; anything larger, or the first key, means the
// program draws its own screen again, and all of it is painted.
void TerminalHost::end_kept_child_screen() {
  keeping_child_screen_ = false;
  writer_.forget();
}

void TerminalHost::leave_for_stop() {
  if (!active_ || suspended_) return;
  if (mouse_reporting_) io_.write_now(kMouseOff, sizeof kMouseOff - 1);
  mouse_reporting_ = false;  // the next picture turns it on again
  io_.write_now(setup_.leave, std::strlen(setup_.leave));
  io_.restore_modes();
}

// Only the modes and the fixed sequence here: the screen is painted anew by
// the next wait (take_events), outside the handler, whatever the writer
// was doing when the stop came.
void TerminalHost::enter_after_stop() {
  g_continued = 1;
  if (!active_ || suspended_) return;
  io_.enter_raw();
  io_.write_now(setup_.enter, std::strlen(setup_.enter));
}

void TerminalHost::shutdown(const Picture& last) {
  if (!active_) return;
  active_ = false;
  let_go_for_stops(this);
  if (g_active == this) {
    g_active = nullptr;
    signal(SIGWINCH, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
  }
  io_.discard_output();
  if (!suspended_) {
    if (mouse_reporting_) io_.write_now(kMouseOff, sizeof kMouseOff - 1);
    mouse_reporting_ = false;
    io_.write_now(setup_.leave, std::strlen(setup_.leave));
    leave_last_screen(last);
    io_.restore_modes();
  }
}

// A program started from the shell leaves its last text screen behind, as
// on the PC: the rows up to the last one with text go to the normal screen.
// A program started by another one shares that program's screen instead.
// The rows go out left-aligned, however wide the terminal: they join the
// shell's scrollback as printed output, where a centred copy would carry
// its margin into every copy and paste and sit off-centre after a resize.
void TerminalHost::leave_last_screen(const Picture& last) {
  if (!last.text.cells || last.inherited_screen || !is_text_mode(last.mode)) return;
  int rows = last.text.rows;
  int bottom = 0;
  for (int row = 1; row <= rows; ++row)
    if (!row_text(last.text.cells, row).empty()) bottom = row;
  for (int row = 1; row <= bottom; ++row) {
    std::string line = row_text(last.text.cells, row) + "\r\n";
    io_.write_now(line.data(), line.size());
  }
}

Host* make_terminal_host(ColourDepth colours) {
  TerminalIo& io = shared_terminal_io();
  if (!io.open_controlling()) return nullptr;
  TerminalHost* host = new TerminalHost(io, colours);
  if (host->start()) return host;
  delete host;
  return nullptr;
}

TerminalHost* make_terminal_host_on(int fd, ColourDepth colours) {
  auto io = std::make_unique<TerminalIo>();
  if (!io->open_fd(fd, false)) return nullptr;
  TerminalHost* host = new TerminalHost(std::move(io), colours);
  if (!host->start()) {
    delete host;
    return nullptr;
  }
  return host;
}

}  // namespace pc
