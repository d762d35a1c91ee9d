// The emulated VGA's mode 13h: the frame, the colour registers and the
// register ports' positions, the retrace clock, and the last picture of
// mode 13h kept for a snapshot after the program has left it.
#pragma once

#include <cstdint>

#include "pc/vga/frame_geometry.h"

namespace pc {

struct VgaState {
  // The two frames are not cleared here: the machine starts as zeros
  // (Machine::operator new), and a program that never draws never touches them.
  uint8_t frame[kFrameBytes];  // A000h: pixel (x, y) at y * 320 + x
  uint8_t dac[256][3] = {};         // colour registers, 6-bit red, green, blue
  uint8_t write_index = 0;          // 3C8h
  uint8_t read_index = 0;           // 3C7h
  uint8_t write_component = 0;      // 0..2: next of red, green, blue on 3C9h writes
  uint8_t read_component = 0;       // the same for reads
  uint8_t pel_mask = 0xFF;          // 3C6h
  bool dac_reading = false;         // last index set was 3C7h (DAC state read at 3C7h)
  bool in_mode13h = false;          // the frame is what the display shows
  uint64_t frames_presented = 0;

  // The retrace clock: the number of the 70 Hz frame whose retrace a read of
  // input status register 1 last reported.
  uint64_t retrace_frame = UINT64_MAX;

  // The picture as it was when the program last left mode 13h (frame, DAC
  // and PEL mask), kept for the PNG snapshot written at the program's end.
  bool has_last_frame = false;
  uint8_t last_frame[kFrameBytes];
  uint8_t last_dac[256][3] = {};
  uint8_t last_pel_mask = 0xFF;
};

// The machine lends the unit its VGA.
void bind_vga(VgaState* state);
VgaState& vga_state();

// The frame as a program addresses it: the 64,000 bytes at `segment` when
// that is the memory window of mode 13h (A000h), else nullptr.
uint8_t* vga_memory(uint16_t segment);

}  // namespace pc
