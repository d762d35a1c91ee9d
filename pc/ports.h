// I/O ports of the emulated PC: the CGA's mode control (3D8h) and status
// (3DAh) registers and the VGA's colour register ports (3C6h-3C9h).
#pragma once

#include <cstdint>

namespace pc {

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// Status register bits (3DAh).
constexpr uint8_t kStatusDisplayDisabled = 0x01;  // horizontal or vertical retrace
constexpr uint8_t kStatusVerticalRetrace = 0x08;

}  // namespace pc
