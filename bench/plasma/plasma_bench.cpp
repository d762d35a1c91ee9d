// Frames presented per second and CPU time per second of each host of mode
// 13h while PLASMA animates: the headless host (virtual time), terminal
// graphics on a pseudo-terminal, and an SDL window on SDL's dummy driver.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/support/benchmark_times.h"
#include "bench/support/figure_row.h"
#include "examples/plasma/plasma.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host/sdl/sdl_host.h"
#include "pc/host/termgfx/termgfx_host.h"
#include "pc/host/terminal/terminal_io.h"
#include "pc/host_link.h"
#include "tests/support/machine_guard.h"

namespace {

double cpu_seconds() {
  struct timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);  // the program's thread: not the pty reader
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The plasma up to its animation.
void make_cloud() {
  plasma::width = 320;
  plasma::height = 200;
  set_graphics_mode();
  plasma::build_plasma_palette(plasma::palette);
  write_dac(0, plasma::palette, 256);
  plasma::subdivide(0, 0, 319, 199);
}

// `host_ms` milliseconds of host time of the animation loop.
void animate_plasma(uint64_t host_ms) {
  uint64_t end = pc::now_ms() + host_ms;
  while (pc::now_ms() < end) {
    rotate_palette(plasma::palette, 256);
    write_dac(0, plasma::palette, 256);
    delay_ms(20);
  }
}

// Runs one second of host time per iteration and reports the rates.
template <typename Frames>
void measure(benchmark::State& state, Frames frames) {
  double cpu = 0, host_seconds = 0;
  unsigned long shown = 0;
  make_cloud();
  for (auto _ : state) {
    unsigned long f0 = frames();
    double c0 = cpu_seconds();
    uint64_t t0 = pc::now_ms();
    animate_plasma(1000);
    host_seconds += (pc::now_ms() - t0) / 1000.0;
    cpu += cpu_seconds() - c0;
    shown += frames() - f0;
  }
  state.counters["frames_per_s"] = shown / host_seconds;
  state.counters["cpu_ms_per_s"] = cpu * 1000 / host_seconds;
}

void BM_PlasmaHeadless(benchmark::State& state) {
  pc::MachineGuard guard;
  measure(state, [] { return static_cast<unsigned long>(pc::headless_host()->presents()); });
}

void BM_PlasmaTerminalGraphics(benchmark::State& state) {
  int master = -1, slave = -1;
  // A terminal of range(0) columns and range(1) rows; 256 colours when range(2).
  struct winsize size = {static_cast<unsigned short>(state.range(1)), static_cast<unsigned short>(state.range(0)), 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  std::atomic<bool> done{false};
  std::thread drain([&] {  // the terminal's side: read everything sent
    char buf[65536];
    while (!done) {
      if (read(master, buf, sizeof buf) <= 0) break;
    }
  });
  {
    pc::MachineGuard guard;
    pc::TerminalIo io;
    io.open_fd(slave, false);
    auto* host = new pc::TermGfxHost(io, state.range(2) != 0);
    pc::machine().install_host(std::unique_ptr<pc::Host>(host));
    host->resume(false);
    measure(state, [host] { return static_cast<unsigned long>(host->pictures_drawn()); });
    state.counters["bytes_per_s"] = benchmark::Counter(static_cast<double>(io.bytes_sent()), benchmark::Counter::kIsRate);
    host->shutdown(pc::current_picture());
    pc::machine().install_host(std::unique_ptr<pc::Host>(new pc::HeadlessHost()));
  }
  done = true;
  close(slave);
  close(master);
  drain.join();
}

void BM_PlasmaSdlDummy(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  pc::MachineGuard guard;
  std::string error;
  pc::Host* host = pc::make_sdl_host("plasma", &error);
  if (!host) {
    state.SkipWithError(("no SDL window: " + error).c_str());
    return;
  }
  pc::machine().install_host(std::unique_ptr<pc::Host>(host));
  host->resume(false);
  measure(state, [] { return pc::sdl_frames_shown(); });
  pc::machine().install_host(std::unique_ptr<pc::Host>(new pc::HeadlessHost()));
}

BENCHMARK(BM_PlasmaHeadless)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlasmaTerminalGraphics)
    ->Args({160, 50, 0})
    ->Args({80, 25, 0})
    ->Args({80, 25, 1})
    ->ArgNames({"columns", "rows", "palette256"})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlasmaSdlDummy)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::BenchmarkTimes times = bench::run_benchmarks(argc, argv);
  const bench::RunFigures* run =
      bench::find_run(times, "BM_PlasmaTerminalGraphics/columns:80/rows:25/palette256:1");
  if (!run) return 1;
  double bytes = run->counters.count("bytes_per_s") ? run->counters.at("bytes_per_s") : -1;
  double frames = run->counters.count("frames_per_s") ? run->counters.at("frames_per_s") : -1;
  bench::figure_row("PLASMA in the terminal, 80 x 25, 256 colours",
                    bench::format("%.0f kB/s at %.0f frames", bytes / 1000, frames), "-", -1,
                    "≤ 600 kB/s at ≤ 30 frames", bytes >= 0 && bytes <= 600000 && frames <= 30.5);
  return 0;
}
