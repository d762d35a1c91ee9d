// A search of the whole project issue for a text that is not in it, beside
// the floor: a table-folded scan of the same decoded text already held in
// memory. The search's first run makes its folded copy of the text; the
// figure is that of every search after it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/benchmark_times.h"
#include "bench/support/figure_row.h"
#include "tests/support/machine_guard.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/video_setup.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/output/output_startup.h"
#include "viewer/output/search.h"
#include "viewer/support/start_up.h"

namespace {

const char kMissing[] = "no such text anywhere";

std::vector<uint8_t> ProjectIssue() {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!builder::ReadIssueSource(VELLUM_ISSUE_PATH, issue, diagnostics) ||
      !builder::BuildImage(issue, image, diagnostics)) {
    for (const builder::Diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", builder::FormatDiagnostic(d).c_str());
    std::abort();
  }
  return image;
}

// The viewer's units started over the project issue, without the first
// screen (which would wait for keys).
struct Viewing {
  pc::MachineGuard guard;
  std::vector<uint8_t> image = ProjectIssue();
  Viewing() {
    SupportUnitsStartUp();
    char name[] = "vellum";
    char* argv[] = {name, nullptr};
    ViewerUnitStartUp(1, argv);
    if (!LoadIssueImage(image.data())) std::abort();
    OutputStartUp();
    SetupVideo();
    Viewer->LineCount = LineCountN();
    Viewer->PromptAttr = 0x1F;
  }
};

void BM_SearchWholeIssue(benchmark::State& state) {
  Viewing v;
  Finder->SearchText = MakeString<SearchTextCapacity>(kMissing);
  for (auto _ : state) {
    Finder->RangeFirst = 1;
    Finder->RangeLast = Viewer->LineCount;
    Finder->ResumeLine = 1;
    // The failure message's pause passes virtual time; a key far ahead keeps
    // the headless host from taking the silence for a script used up.
    if (pc::headless_host()->keys_left() == 0) pc::headless_host()->add_keys("+60000 Space");
    Search(true);  // asks nothing; ends with the failure message
  }
  state.counters["lines"] = Viewer->LineCount;
}
BENCHMARK(BM_SearchWholeIssue)->Unit(benchmark::kMicrosecond);

// The floor: the decoded lines in memory, scanned with a table fold of
// each byte against the upper-cased text, the plain way to do it.
void BM_FloorScanOfDecodedText(benchmark::State& state) {
  Viewing v;
  uint8_t upper[256];
  for (int i = 0; i < 256; ++i) upper[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  std::vector<std::string> lines;
  for (int n = 1; n <= Viewer->LineCount; ++n) {
    ShortString s = GetLineText(n, false);
    lines.emplace_back(reinterpret_cast<const char*>(s.Chars), s.Length);
  }
  std::string needle = kMissing;
  for (char& c : needle) c = static_cast<char>(upper[static_cast<uint8_t>(c)]);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : lines) {
      const uint8_t* s = reinterpret_cast<const uint8_t*>(line.data());
      const uint8_t first = static_cast<uint8_t>(needle[0]);
      for (size_t i = 0; i + needle.size() <= line.size(); ++i) {
        if (upper[s[i]] != first) continue;
        size_t k = 1;
        while (k < needle.size() && upper[s[i + k]] == static_cast<uint8_t>(needle[k])) ++k;
        if (k == needle.size()) {
          ++found;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FloorScanOfDecodedText)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::BenchmarkTimes times = bench::run_benchmarks(argc, argv);
  double search = bench::time_of(times, "BM_SearchWholeIssue");
  double floor = bench::time_of(times, "BM_FloorScanOfDecodedText");
  if (search < 0 || floor <= 0) return 1;
  double ratio = search / floor;
  bench::figure_row("whole-issue search for an absent word", bench::format("%.0f µs", search),
                    bench::format("table-folded scan of the decoded text: %.0f µs", floor), ratio, "≤ 2x",
                    ratio <= 2.0);
  return 0;
}
