// The mode-13h picture scaled into terminal cells of two pixels each: the
// upper half-block character with the upper pixel as foreground and the
// lower as background. A pure unit: RGB in, cells and escape sequences out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct HalfBlockCell {
  uint32_t top = 0, bottom = 0;  // 0xRRGGBB
  bool operator==(const HalfBlockCell&) const = default;
};

struct HalfBlockLayout {
  int columns = 0, rows = 0;  // cells the picture takes
  int left = 0, top = 0;      // its first cell, 0-based, centred in the terminal
};

// The largest 4:3 picture (cells are twice as tall as wide) that fits a
// terminal of `columns` x `rows`.
HalfBlockLayout fit_half_blocks(int columns, int rows);

// Scales a 320 x 200 RGB frame into the layout's cells: each half of a
// cell is the average of the frame pixels it covers.
void scale_to_cells(const uint32_t* rgb, const HalfBlockLayout& layout, std::vector<HalfBlockCell>& cells);

// Each half of every cell as the 256-colour palette entry nearest to it
// (its RGB): cells that look the same on such a terminal compare equal, so
// that only what changes on the screen is sent.
void quantize_to_256(std::vector<HalfBlockCell>& cells);

// Escape sequences that turn the `shown` cells into `wanted` (all of them
// when `shown` is empty or of another size): direct-colour SGR, or the
// nearest of the 256-colour palette when `palette256`.
void diff_cells(const HalfBlockLayout& layout, const std::vector<HalfBlockCell>& shown,
                const std::vector<HalfBlockCell>& wanted, bool palette256, std::string& out);

}  // namespace pc
