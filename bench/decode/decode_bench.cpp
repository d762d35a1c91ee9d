// Decoding every line of a full-size issue: both text blocks filled with a
// mix of prose, highlighted lines, box drawing and rules, read back with
// GetLineText as the search reads them. Reports lines per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "tools/issue-builder/line_encoder.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace {

const char* const kLines[] = {
    "The palette of mode 13h holds 256 colours, each chosen from 262,144 shades.",
    "\\1Writing the DAC\\0: send the index to port 3C8h, then three components to 3C9h.",
    "\\tThat is all there is to it, and you will find that the other modes are harder.",
    "┌────────────────────────────────────────────────────────────┐",
    "│  put_pixel(x, y, colour): one byte at y * 320 + x          │",
    "└────────────────────────────────────────────────────────────┘",
    "════════════════════════════════════════════════════════════════════════",
    "",
    "    for (int y = 0; y < 200; ++y) for (int x = 0; x < 320; ++x) plot(x, y);",
    "This is the time to come back to the question of the retrace, which they ignore.",
};

// The largest issue of these lines that the two blocks hold.
std::vector<uint8_t> FullIssue() {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  builder::ParseIssueSource("bench.issue", ".title Bench\nx\n", issue, diagnostics);
  issue.lines.clear();
  size_t used[2] = {0, 0};
  int block = 0;
  for (int i = 0;; ++i) {
    builder::SourceLine line;
    std::string error;
    builder::MarkupToCp437(kLines[i % (sizeof kLines / sizeof kLines[0])], line.text, error);
    builder::Bytes stored;
    builder::EncodeLine(line, true, issue.leftMargin, stored, error);
    if (used[block] + stored.size() > static_cast<size_t>(kTextBlockSize)) {
      if (block == 1) break;
      block = 1;
    }
    used[block] += stored.size();
    issue.lines.push_back(line);
  }
  std::vector<uint8_t> image;
  if (!builder::BuildImage(issue, image, diagnostics)) return {};
  return image;
}

void DecodeWholeIssue(benchmark::State& state) {
  std::vector<uint8_t> image = FullIssue();
  if (image.empty()) {
    state.SkipWithError("the benchmark issue did not build");
    return;
  }
  const IssueBlocks issue = BlocksOf(image.data());
  bool keepCodes = state.range(0) != 0;
  int lines = LineCountN(issue);
  size_t characters = 0;
  for (auto _ : state) {
    for (int n = 1; n <= lines; ++n) {
      ShortString text = GetLineText(issue, n, keepCodes);
      characters += text.Length;
      benchmark::DoNotOptimize(text);
    }
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = lines;
  state.counters["chars_per_line"] = static_cast<double>(characters) / (state.iterations() * lines);
}

BENCHMARK(DecodeWholeIssue)->Arg(0)->Arg(1)->ArgName("keep_codes")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
