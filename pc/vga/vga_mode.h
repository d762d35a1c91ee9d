// What the VGA does when the video mode changes: mode 13h starts with its
// default palette (and a cleared frame unless kept); leaving it keeps the
// last picture for the snapshot that a program may ask for at its end.
#pragma once

#include <cstdint>

namespace pc {

// Called by the BIOS's set-mode service, before the new mode is recorded.
void vga_mode_changing(uint8_t old_mode, uint8_t new_mode, bool keep_memory);

// The picture a PNG snapshot shows: the live frame in mode 13h, else the
// one kept when mode 13h was left. False when there is none.
bool vga_snapshot_source(const uint8_t** frame, const uint8_t (**dac)[3], uint8_t* pel_mask);

}  // namespace pc
