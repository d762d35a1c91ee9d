// The VGA's colour register (DAC) ports and input status register 1.
#pragma once

#include <cstdint>

namespace pc {

uint8_t vga_port_in(uint16_t port);
void vga_port_out(uint16_t port, uint8_t value);

// Input status register 1 in mode 13h: bit 3 is the vertical retrace of a
// 70 Hz display, following the host's clock. Polling it sleeps rather than
// spins, and the start of each retrace presents the frame.
uint8_t vga_input_status();

}  // namespace pc
