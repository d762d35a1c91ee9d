// Bytes the terminal host writes into an 80 x 25 pty for the three cases
// that matter when reading: a one-line scroll of rows 2-24 with highlighted
// text on the screen, a page of new text, and a present with no change.
// The same cases drawn by ncurses (idlok on) are measured beside them, as
// the yardstick for the choice of writer. Counter "bytes" is per present.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "pc/crt/crt.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/host_link.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"

// ncurses' header defines short macros (scroll, timeout): it comes last.
#include <curses.h>

namespace {

// An 80 x 25 pty whose output is read away (and counted) by a thread.
class BenchPty {
 public:
  BenchPty() {
    setenv("TERM", "xterm-256color", 1);
    struct winsize ws = {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
    reader_ = std::thread([this] {
      char buf[8192];
      while (!stop_) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) received_ += static_cast<uint64_t>(n);
        if (n <= 0) usleep(1000);
      }
    });
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~BenchPty() {
    stop_ = true;
    reader_.join();
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }
  // Bytes read from the pty so far, once nothing more has come for a while
  // (the pty hands data over asynchronously).
  uint64_t settled_received() {
    uint64_t last = received_;
    while (true) {
      usleep(15000);
      uint64_t now = received_;
      if (now == last) return now;
      last = now;
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> received_{0};
  std::thread reader_;
};

constexpr uint8_t kBar = 0x70, kText = 0x1F, kHighlight = 0x1E, kStatus = 0x30;

// Line n of a made-up article: varying lengths, a highlighted word in every
// third line, as the viewer's pages look.
void article_line(int n, char* out, size_t size) {
  static const char* const kWords[] = {"palette", "mode 13h", "pixels", "retrace", "the VGA", "sprites",
                                       "colour registers", "plasma", "circles", "in assembler"};
  int length = 30 + (n * 37) % 45;
  std::snprintf(out, size, "  %d. About %s and %s, and why %s matter here and now, in short", n, kWords[n % 10],
                kWords[(n * 3) % 10], kWords[(n * 7) % 10]);
  if (static_cast<int>(std::strlen(out)) > length) out[length] = 0;
}

void put_cells(int x, int y, const char* text, uint8_t attr) {
  uint8_t* cells = pc::text_cells();
  for (; *text && x < 80; ++text, ++x) {
    cells[(y * 80 + x) * 2] = static_cast<uint8_t>(*text);
    cells[(y * 80 + x) * 2 + 1] = attr;
  }
}

void draw_text_row(int y, int line) {
  uint8_t* cells = pc::text_cells();
  for (int x = 0; x < 80; ++x) cells[(y * 80 + x) * 2] = ' ', cells[(y * 80 + x) * 2 + 1] = kText;
  char text[128];
  article_line(line, text, sizeof text);
  put_cells(0, y, text, kText);
  if (line % 3 == 0) put_cells(12, y, "highlighted", kHighlight);
}

void draw_page(int first_line) {
  uint8_t* cells = pc::text_cells();
  for (int x = 0; x < 80; ++x) cells[x * 2] = ' ', cells[x * 2 + 1] = kBar;
  put_cells(2, 0, "VELLUM - Issue 1: Graphics in mode 13h", kBar);
  for (int y = 1; y < 24; ++y) draw_text_row(y, first_line + y);
  for (int x = 0; x < 80; ++x) cells[(24 * 80 + x) * 2] = ' ', cells[(24 * 80 + x) * 2 + 1] = kStatus;
  put_cells(1, 24, "Line 1 of 2400   F1 Help   Esc Menu", kStatus);
}

enum class Case { Scroll, ScrollByMemory, Page, NoChange };

void run_terminal_host(benchmark::State& state, Case which) {
  pc::Settings settings;
  settings.colours = state.range(0) == 0 ? pc::ColourDepth::Direct : pc::ColourDepth::Palette256;
  pc::MachineGuard guard(settings);
  BenchPty pty;
  pc::TerminalHost* host = pc::make_terminal_host_on(pty.slave(), settings.colours);
  if (!host) {
    state.SkipWithError("no terminal host on the pty");
    return;
  }
  pc::machine().install_host(std::unique_ptr<pc::Host>(host));
  pc::machine().video.cursor_start = 0x20;  // the viewer hides the cursor
  int top = 0;
  draw_page(top);
  pc::present();
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    switch (which) {
      case Case::Scroll:  // the console moves the rows (and leaves its hint)
        pc::crt::window(1, 2, 80, 24);
        pc::crt::gotoxy(1, 1);
        pc::crt::del_line();
        pc::crt::window(1, 1, 80, 25);
        ++top;
        draw_text_row(23, top + 23);
        break;
      case Case::ScrollByMemory:  // rows moved in memory, no hint
        std::memmove(pc::text_cells() + 160, pc::text_cells() + 320, 22 * 160);
        ++top;
        draw_text_row(23, top + 23);
        break;
      case Case::Page:
        top += 23;
        draw_page(top);
        break;
      case Case::NoChange: break;
    }
    state.ResumeTiming();
    uint64_t before = host->io().bytes_sent();
    pc::present();
    bytes += host->io().bytes_sent() - before;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// The same screens through ncurses, colours as the 256-colour entries.
void run_ncurses(benchmark::State& state, Case which) {
  BenchPty pty;
  FILE* out = fdopen(dup(pty.slave()), "w");
  FILE* in = fdopen(dup(pty.slave()), "r");
  SCREEN* screen = newterm("xterm-256color", out, in);
  if (!screen) {
    state.SkipWithError("ncurses has no xterm-256color");
    return;
  }
  set_term(screen);
  start_color();
  init_extended_pair(1, 231, 19);   // white on blue
  init_extended_pair(2, 227, 19);   // yellow on blue
  init_extended_pair(3, 16, 248);   // black on grey
  init_extended_pair(4, 16, 37);    // black on cyan
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  curs_set(0);
  auto pair_of = [](uint8_t attr) {
    return attr == kText ? 1 : attr == kHighlight ? 2 : attr == kBar ? 3 : 4;
  };
  auto show = [&] {
    const uint8_t* cells = pc::text_cells();
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 80; ++x) {
        cchar_t c;
        wchar_t wc[2] = {static_cast<wchar_t>(cells[(y * 80 + x) * 2]), 0};
        setcchar(&c, wc, 0, static_cast<short>(pair_of(cells[(y * 80 + x) * 2 + 1])), nullptr);
        mvadd_wch(y, x, &c);
      }
  };
  pc::MachineGuard guard;
  int top = 0;
  draw_page(top);
  show();
  refresh();
  fflush(out);
  uint64_t bytes = 0;
  uint64_t seen = pty.settled_received();
  for (auto _ : state) {
    state.PauseTiming();
    switch (which) {
      case Case::Scroll:
      case Case::ScrollByMemory:
        std::memmove(pc::text_cells() + 160, pc::text_cells() + 320, 22 * 160);
        ++top;
        draw_text_row(23, top + 23);
        break;
      case Case::Page:
        top += 23;
        draw_page(top);
        break;
      case Case::NoChange: break;
    }
    show();
    state.ResumeTiming();
    refresh();
    fflush(out);
    state.PauseTiming();
    uint64_t now = pty.settled_received();
    bytes += now - seen;
    seen = now;
    state.ResumeTiming();
  }
  endwin();
  delscreen(screen);
  fclose(out);
  fclose(in);
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

void BM_HostScroll(benchmark::State& s) { run_terminal_host(s, Case::Scroll); }
void BM_HostScrollByMemory(benchmark::State& s) { run_terminal_host(s, Case::ScrollByMemory); }
void BM_HostPage(benchmark::State& s) { run_terminal_host(s, Case::Page); }
void BM_HostNoChange(benchmark::State& s) { run_terminal_host(s, Case::NoChange); }
void BM_NcursesScroll(benchmark::State& s) { run_ncurses(s, Case::Scroll); }
void BM_NcursesPage(benchmark::State& s) { run_ncurses(s, Case::Page); }
void BM_NcursesNoChange(benchmark::State& s) { run_ncurses(s, Case::NoChange); }

// Argument: 0 direct colour, 1 the 256-colour palette.
BENCHMARK(BM_HostScroll)->Arg(0)->Arg(1)->Iterations(200);
BENCHMARK(BM_HostScrollByMemory)->Arg(0)->Arg(1)->Iterations(200);
BENCHMARK(BM_HostPage)->Arg(0)->Arg(1)->Iterations(100);
BENCHMARK(BM_HostNoChange)->Arg(0)->Iterations(200);
BENCHMARK(BM_NcursesScroll)->Iterations(40);
BENCHMARK(BM_NcursesPage)->Iterations(20);
BENCHMARK(BM_NcursesNoChange)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
