// The colour registers as the VGA BIOS loads them for mode 13h: the sixteen
// text colours, sixteen greys, nine blocks of 24 hues (three intensities,
// each in three saturations) and eight blacks.
#pragma once

#include <cstdint>

namespace pc {

// Fills all 256 registers with the default palette (6-bit components).
void load_default_palette(uint8_t dac[256][3]);

}  // namespace pc
