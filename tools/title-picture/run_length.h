// The run-length form of FRONTPIC's title picture: records of a colour word
// and a pixel count, in screen order, ended by a record of FFFFh, FFFFh.
#pragma once

#include <cstdint>
#include <vector>

struct RunRecord {
  uint16_t colour;
  uint16_t count;
};

// Runs of equal pixels, each at most FFFEh long, then the end record.
// `surplus` pixels are added to the last run (the stored title picture
// has one more pixel than the screen holds; drawing stops at the screen's
// end).
std::vector<RunRecord> encode_runs(const std::vector<uint8_t>& pixels, int surplus);
