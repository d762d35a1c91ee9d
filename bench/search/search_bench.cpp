// A search of the whole project issue for a text that is not in it (every
// line decoded, folded and compared), beside the floor: a plain
// case-insensitive scan of the same decoded text already held in memory.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The floor: the decoded lines in memory, scanned with a plain fold-compare.
void BM_FloorScanOfDecodedText(benchmark::State& state) {
  Viewing v;
  std::vector<std::string> lines;
  for (int n = 1; n <= Viewer->LineCount; ++n) {
    ShortString s = GetLineText(n, false);
    lines.emplace_back(reinterpret_cast<const char*>(s.Chars), s.Length);
  }
  const std::string needle = kMissing;
  for (auto _ : state) {
    int found = 0;
    for (const std::string& line : lines) {
      for (size_t i = 0; i + needle.size() <= line.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && std::toupper(static_cast<unsigned char>(line[i + k])) ==
                                         std::toupper(static_cast<unsigned char>(needle[k])))
          ++k;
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

BENCHMARK_MAIN();
