// Bits of the display status register (3DAh on colour adapters, 3BAh on the
// monochrome one), which the retrace waits of the programs poll.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint8_t kStatusDisplayDisabled = 0x01;  // horizontal or vertical retrace
constexpr uint8_t kStatusVerticalRetrace = 0x08;

}  // namespace pc
