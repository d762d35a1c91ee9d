// RedrawPage on the headless machine, and the bytes the terminal host sends
// for one LineDown and one PageDown (through a pty whose other end is read
// and thrown away).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/host/terminal/terminal_host.h"
#include "pc/host_link.h"
#include "bench/viewer/viewer_bench_support.h"
#include "tests/support/machine_guard.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/page_display.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/viewer_state.h"
#include "viewer/output/output_startup.h"
#include "viewer/support/start_up.h"

namespace {

// Prose with highlights, tabs and rules, as an article has them.
std::string ArticleSource(int paragraphs) {
  std::string s = ".title Benchmark issue\n.margin 8\n.colours 0\n.output both\n";
  for (int p = 0; p < paragraphs; ++p) {
    s += "\\1Part " + std::to_string(p + 1) + ": the colour registers and the retrace\\0\n";
    s += ".runs ─ 64\n";
    for (int i = 0; i < 18; ++i)
      s += "The palette of the VGA holds 256 colours, and \\2every one of them\\0 can be changed\n"
           "while the picture is on the screen: that is what makes the rotation of a ramp\n"
           "\tcost nothing but the time to write 768 bytes into the DAC during the retrace.\n";
    s += "\n";
  }
  return s;
}

// A started viewer with its issue (no sections, so it opens on the page).
struct Viewing {
  pc::MachineGuard guard;
  std::vector<uint8_t> image = viewer_bench::BuildIssueImage(ArticleSource(40));
  explicit Viewing(pc::Settings settings) : guard(settings) { viewer_bench::StartViewer(image); }
};

pc::Settings Rows(int rows) {
  pc::Settings s;
  s.rows = rows;
  return s;
}

void BM_RedrawPage(benchmark::State& state) {
  Viewing v(Rows(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    RedrawPage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawPage)->Arg(25)->Arg(50);

// From a fresh machine to the first screen: the units started, the issue
// copied into the memory block, the page drawn and presented.
void BM_StartUpToFirstScreen(benchmark::State& state) {
  std::vector<uint8_t> image = viewer_bench::BuildIssueImage(ArticleSource(40));
  for (auto _ : state) {
    pc::MachineGuard guard(Rows(50));
    viewer_bench::StartViewer(image);
    pc::present();
  }
}
BENCHMARK(BM_StartUpToFirstScreen)->Unit(benchmark::kMicrosecond);

// A pty: the viewer's terminal host writes to its slave side, the master
// side is drained after every present.
struct Pty {
  int master = -1, slave = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
  void Drain() {
    char buffer[65536];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
  }
};

// Bytes sent per move, on a 80x25 xterm-like terminal.
void BytesPerMove(benchmark::State& state, void (*move)(), void (*back)()) {
  setenv("TERM", "xterm-256color", 1);
  Pty pty;
  if (pty.slave < 0) {
    state.SkipWithError("no pty");
    return;
  }
  Viewing v(Rows(25));
  pc::TerminalHost* host = pc::make_terminal_host_on(pty.slave);
  if (!host) {
    state.SkipWithError("no terminal host on the pty");
    return;
  }
  pc::machine().install_host(std::unique_ptr<pc::Host>(host));
  pc::present();
  pty.Drain();
  uint64_t bytes = 0, moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (Viewer->TopOffset + 2 * Viewer->ScreenRows >= Viewer->LineCount) {
      back();
      pc::present();
      pty.Drain();
    }
    uint64_t before = host->io().bytes_sent();
    state.ResumeTiming();
    move();
    pc::present();
    state.PauseTiming();
    bytes += host->io().bytes_sent() - before;
    ++moves;
    pty.Drain();
    state.ResumeTiming();
  }
  state.counters["bytes_per_move"] = moves ? static_cast<double>(bytes) / moves : 0;
  pc::machine().host->shutdown(pc::current_picture());
}

void BM_BytesPerLineDown(benchmark::State& state) { BytesPerMove(state, LineDown, GoToStart); }
void BM_BytesPerPageDown(benchmark::State& state) { BytesPerMove(state, PageDown, GoToStart); }
BENCHMARK(BM_BytesPerLineDown);
BENCHMARK(BM_BytesPerPageDown);

}  // namespace

BENCHMARK_MAIN();
