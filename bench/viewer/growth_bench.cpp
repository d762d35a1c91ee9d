// What a key costs on a short issue and on one of 16,800 lines (the most an
// issue holds), each key followed by the status bar as the main loop draws
// it: the long issue's figure beside the short one's, in the same run.
// Nothing a key does should grow with the issue.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/benchmark_times.h"
#include "bench/support/figure_row.h"
#include "bench/viewer/viewer_bench_support.h"
#include "tests/support/machine_guard.h"
#include "viewer/core/bars.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/viewer_state.h"

namespace {

// `lines` short lines in sections of 300 (56 of them at the most, as many
// as the menu holds).
std::vector<uint8_t> Issue(int lines) {
  std::string s = ".title Growth\n.margin 2\n.output both\n";
  for (int n = 1; n <= lines; ++n) {
    if (n % 300 == 1) s += ".section S" + std::to_string(n / 300 + 1) + "\n";
    s += "L" + std::to_string(n) + "\n";
  }
  return viewer_bench::BuildIssueImage(s);
}

pc::Settings LeavingTheMenu() {
  pc::Settings s;
  s.keys = "Esc";  // the section menu opens first
  return s;
}

struct Viewing {
  pc::MachineGuard guard;
  std::vector<uint8_t> image;
  explicit Viewing(int lines) : guard(LeavingTheMenu()), image(Issue(lines)) { viewer_bench::StartViewer(image); }
};

using Key = void (*)();

// The key in the middle of the issue, where a line down and up stay.
void Measure(benchmark::State& state, Key key, Key undo) {
  Viewing v(static_cast<int>(state.range(0)));
  Viewer->TopOffset = static_cast<uint16_t>(Viewer->LineCount / 2);
  Viewer->CurrentLine = static_cast<uint16_t>(Viewer->TopOffset + 1);
  for (auto _ : state) {
    key();
    ShowPosition();
    undo();
    ShowPosition();
  }
  state.counters["lines"] = Viewer->LineCount;
}

void BM_LineDownAndUp(benchmark::State& state) { Measure(state, LineDown, LineUp); }
void BM_PageDownAndUp(benchmark::State& state) { Measure(state, PageDown, PageUp); }
void BM_EndAndHome(benchmark::State& state) { Measure(state, GoToEnd, GoToStart); }

BENCHMARK(BM_LineDownAndUp)->Arg(240)->Arg(16800);
BENCHMARK(BM_PageDownAndUp)->Arg(240)->Arg(16800);
BENCHMARK(BM_EndAndHome)->Arg(240)->Arg(16800);

// Flat: the long issue's key within 1.25x of the short one's (noise allowed).
void GrowthRow(const bench::BenchmarkTimes& times, const char* figure, const std::string& name) {
  double short_issue = bench::time_of(times, name + "/240");
  double long_issue = bench::time_of(times, name + "/16800");
  if (short_issue <= 0 || long_issue < 0) return;
  double ratio = long_issue / short_issue;
  bench::figure_row(figure, bench::format("%.1f µs", long_issue / 1000),
                    bench::format("240 lines: %.1f µs", short_issue / 1000), ratio, "flat (≤ 1.25x)",
                    ratio <= 1.25);
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchmarkTimes times = bench::run_benchmarks(argc, argv);
  GrowthRow(times, "a line down and up, 16,800 lines", "BM_LineDownAndUp");
  GrowthRow(times, "a page down and up, 16,800 lines", "BM_PageDownAndUp");
  GrowthRow(times, "end and home, 16,800 lines", "BM_EndAndHome");
  return 0;
}
