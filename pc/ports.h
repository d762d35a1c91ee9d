// I/O ports of the emulated PC: the CGA's mode control (3D8h) and status
// (3DAh) registers and the VGA's colour register ports (3C6h-3C9h).
#pragma once

#include <cstdint>

#include "pc/display_status.h"

namespace pc {

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

}  // namespace pc
