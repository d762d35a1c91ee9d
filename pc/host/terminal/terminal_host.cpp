#include "pc/host/terminal/terminal_host.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/bios/video_bios.h"
#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"
#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"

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

// An external stop (Ctrl-Z is a key in raw mode): leave the terminal sane
// for the shell, stop, and take it again when continued.
void on_stop(int) {
  int saved_errno = errno;
  if (g_active) g_active->leave_for_stop();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued.
  install(SIGTSTP, on_stop);
  if (g_active) g_active->enter_after_stop();
  g_continued = 1;
  errno = saved_errno;
}

int esc_delay_from_environment() {
  const char* v = std::getenv("ESCDELAY");
  if (!v || !*v) return 25;
  char* end = nullptr;
  long ms = std::strtol(v, &end, 10);
  if (!end || *end || ms < 1 || ms > 10000) return 25;
  return static_cast<int>(ms);
}

uint64_t monotonic_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}

}  // namespace

TerminalHost::TerminalHost(TerminalIo& io) : io_(io) {}

TerminalHost::TerminalHost(std::unique_ptr<TerminalIo> io) : owned_io_(std::move(io)), io_(*owned_io_) {}

TerminalHost::~TerminalHost() { shutdown(); }

bool TerminalHost::start() {
  if (!io_.is_open()) return false;
  ColourDepth wanted = has_machine() ? machine().settings.colours : ColourDepth::Guess;
  setup_ = make_terminal_setup(read_terminal_facts(io_.fd()), wanted);
  decoder_ = KeyDecoder(setup_.keys);
  esc_delay_ms_ = esc_delay_from_environment();
  if (!io_.enter_raw()) return false;
  read_size();
  io_.put(setup_.enter);
  io_.flush();
  active_ = true;
  g_active = this;
  install(SIGWINCH, on_resize);
  install(SIGCONT, on_continue);
  install(SIGTSTP, on_stop);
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
      present();
    }
  }
}

void TerminalHost::present() {
  if (!active_ || suspended_) return;
  take_events();
  Machine& m = machine();
  if (!is_text_mode()) {  // mode 13h is shown by the graphics host
    m.text.hint_count = 0;
    io_.flush();
    return;
  }
  int text_rows_now = text_rows();
  if (columns_ < kTextColumns || rows_ < text_rows_now) {
    if (!notice_shown_) show_too_small();
    m.text.hint_count = 0;
    m.text.hints_overflowed = false;
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    writer_.forget();
  }
  if (m.text.child_wrote_terminal) {
    m.text.hint_count = 0;  // a scroll would move the child's output
    m.text.hints_overflowed = false;
  }
  ScreenImage image;
  build_image(image);
  if (m.text.child_wrote_terminal && writer_.changed_cells(image) > kTextColumns) {
    end_kept_child_screen();
    build_image(image);
  }
  writer_.present(image, io_);
  m.text.hint_count = 0;
  m.text.hints_overflowed = false;
  io_.flush();
}

void TerminalHost::build_image(ScreenImage& image) {
  Machine& m = machine();
  image.cells = text_cells();
  image.rows = text_rows();
  image.blink = m.video.blink;
  image.mono_adapter = m.settings.adapter == Adapter::Mono;
  image.hints = m.text.hints;
  image.hint_count = m.text.hint_count;
  image.hints_overflowed = m.text.hints_overflowed;
  image.cursor = cursor_look();
  image.cursor_col = m.video.cursor_col[0];
  image.cursor_row = m.video.cursor_row[0];
}

void TerminalHost::show_too_small() {
  char lines[3][96];
  std::snprintf(lines[0], sizeof lines[0], "The terminal is too small: %d x %d.", columns_, rows_);
  std::snprintf(lines[1], sizeof lines[1], "This screen needs at least %d x %d.", kTextColumns, text_rows());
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

void TerminalHost::move_keys() {
  while (true) {
    if (!have_held_key_) {
      if (!decoder_.next_key(held_key_)) return;
      have_held_key_ = true;
    }
    if (!push_key(held_key_)) return;  // the BIOS buffer is full: keep the key for later
    have_held_key_ = false;
    if (has_machine() && machine().text.child_wrote_terminal) end_kept_child_screen();
  }
}

bool TerminalHost::pump(int timeout_ms, bool until_key) {
  uint64_t start = monotonic_ms();
  bool looked = false;  // the terminal is read at least once, even for a timeout of 0
  while (true) {
    check_signals();
    take_events();
    move_keys();
    if (until_key && key_in_buffer()) return true;
    uint64_t now = monotonic_ms();
    int wait = -1;
    if (timeout_ms >= 0) {
      uint64_t elapsed = now - start;
      if (elapsed >= static_cast<uint64_t>(timeout_ms) && looked) return key_in_buffer();
      wait = elapsed >= static_cast<uint64_t>(timeout_ms) ? 0 : timeout_ms - static_cast<int>(elapsed);
    }
    if (decoder_.pending()) {
      uint64_t quiet = now - last_byte_ms_;
      if (quiet >= static_cast<uint64_t>(esc_delay_ms_)) {
        decoder_.timeout();
        continue;
      }
      int left = esc_delay_ms_ - static_cast<int>(quiet);
      if (wait < 0 || left < wait) wait = left;
    }
    if (have_held_key_ && wait < 0) wait = 10;  // a full buffer drains only when the program reads
    uint8_t bytes[256];
    int n = io_.read_bytes(bytes, sizeof bytes, wait);
    looked = true;
    if (n < 0) {
      // The terminal is gone (hang-up): nobody can answer any more.
      active_ = false;
      terminate(128 + SIGHUP);
    }
    if (n > 0) {
      decoder_.feed(bytes, n);
      last_byte_ms_ = monotonic_ms();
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

int TerminalHost::fitting_rows() {
  Adapter adapter = has_machine() ? machine().settings.adapter : Adapter::Vga;
  if (adapter == Adapter::Vga && rows_ >= 50) return 50;
  if ((adapter == Adapter::Vga || adapter == Adapter::Ega) && rows_ >= 43) return 43;
  return 25;
}

void TerminalHost::beep() {
  if (!active_) return;
  io_.put("\a");
  io_.flush();
}

void TerminalHost::mode_changed() { writer_.forget(); }

void TerminalHost::suspend() {
  if (!active_ || suspended_) return;
  // The child gets the terminal as our screen left it, on the same screen,
  // so a program that writes plain text writes under "Executing ...".
  io_.flush();
  io_.put(setup_.hand_over);
  const BiosVideoState& v = machine().video;
  io_.put("\x1b[");
  io_.put_number(v.cursor_row[0] + 1);
  io_.put(";");
  io_.put_number(v.cursor_col[0] + 1);
  io_.put("H");
  io_.flush();
  io_.restore_modes();
  suspended_ = true;
}

void TerminalHost::resume() {
  if (!active_ || !suspended_) return;
  suspended_ = false;
  io_.enter_raw();
  if (has_machine() && machine().text.child_wrote_terminal) {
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
  machine().text.child_wrote_terminal = false;
  machine().text.hint_count = 0;
  machine().text.hints_overflowed = false;
  writer_.forget();
}

void TerminalHost::leave_for_stop() {
  if (!active_ || suspended_) return;
  io_.write_now(setup_.leave, std::strlen(setup_.leave));
  io_.restore_modes();
}

void TerminalHost::enter_after_stop() {
  if (!active_ || suspended_) return;
  io_.enter_raw();
  io_.write_now(setup_.enter, std::strlen(setup_.enter));
  writer_.forget();
}

void TerminalHost::shutdown() {
  if (!active_) return;
  active_ = false;
  if (g_active == this) {
    g_active = nullptr;
    signal(SIGTSTP, SIG_DFL);
    signal(SIGWINCH, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
  }
  io_.discard_output();
  if (!suspended_) {
    io_.write_now(setup_.leave, std::strlen(setup_.leave));
    leave_last_screen();
    io_.restore_modes();
  }
}

// A program started from the shell leaves its last text screen behind, as
// on the PC: the rows up to the last one with text go to the normal screen.
// A program started by another one shares that program's screen instead.
void TerminalHost::leave_last_screen() {
  if (!has_machine() || machine().text.inherited || !is_text_mode()) return;
  int last = 0;
  for (int row = 1; row <= text_rows(); ++row)
    if (!text_row(row).empty()) last = row;
  for (int row = 1; row <= last; ++row) {
    std::string line = text_row(row) + "\r\n";
    io_.write_now(line.data(), line.size());
  }
}

Host* make_terminal_host() {
  TerminalIo& io = shared_terminal_io();
  if (io.open_controlling()) {
    TerminalHost* host = new TerminalHost(io);
    if (host->start()) return host;
    delete host;
  }
  const Settings& s = machine().settings;
  if (s.display == Display::Terminal) {
    std::fprintf(stderr, "%s: no terminal to show the screen in (VELLUM_DISPLAY=headless runs without one)\n",
                 machine().program_name.empty() ? "program" : machine().program_name.c_str());
    std::exit(1);
  }
  return new HeadlessHost(s.keys);
}

TerminalHost* make_terminal_host_on(int fd) {
  auto io = std::make_unique<TerminalIo>();
  if (!io->open_fd(fd, false)) return nullptr;
  TerminalHost* host = new TerminalHost(std::move(io));
  if (!host->start()) {
    delete host;
    return nullptr;
  }
  return host;
}

}  // namespace pc
