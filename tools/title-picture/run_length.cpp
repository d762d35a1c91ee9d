/*
 * Packs pixels into run records in one pass, then adds the surplus and the end record.
 */
#include "tools/title-picture/run_length.h"

#include <cstddef>

std::vector<RunRecord> encode_runs(const std::vector<uint8_t>& pixels, int surplus) {
  std::vector<RunRecord> runs;
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t end = i;
    while (end < pixels.size() && pixels[end] == pixels[i] && end - i < 0xFFFE) ++end;
    runs.push_back(RunRecord{pixels[i], static_cast<uint16_t>(end - i)});
    i = end;
  }
  // With no pixels there is no run to extend; a full last run continues in a new record.
  while (surplus > 0 && !runs.empty()) {
    if (runs.back().count < 0xFFFE) {
      ++runs.back().count;
    } else {
      runs.push_back(RunRecord{runs.back().colour, 1});
    }
    --surplus;
  }
  runs.push_back(RunRecord{0xFFFF, 0xFFFF});
  return runs;
}
