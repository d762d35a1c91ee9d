// Access to single cells of the text video memory at the screen kit's
// segment, by 16-bit byte offset. On a CGA (SnowCheck) every access first
// waits for a retrace so that the screen does not show snow. Offsets that
// fall outside the text memory are ignored (reads give zeros).
//
// The screen kit's state lives here, below the kit's drawing: it says where
// the cells are and how to touch them, and DetectScreen fills it.
#pragma once

#include <cstdint>

struct ScreenKitState {
  uint16_t ScreenSeg;  // B000h on a monochrome screen, B800h otherwise; set once
  bool SnowCheck;      // a CGA: every cell access waits for a retrace first
};

extern ScreenKitState* Kit;

constexpr uint16_t MonoScreenSeg = 0xB000;
constexpr uint16_t ColourScreenSeg = 0xB800;

// Byte offset of the cell at (column, row), both 1-based, in 16 bits.
inline uint16_t CellOffset(uint8_t column, uint8_t row) {
  return static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2);
}

void WriteCellWord(uint16_t offset, uint8_t ch, uint8_t attr);
void WriteCellChar(uint16_t offset, uint8_t ch);
void WriteCellAttr(uint16_t offset, uint8_t attr);
void ReadCellWord(uint16_t offset, uint8_t& ch, uint8_t& attr);

// The wait before one access on a CGA: through a vertical retrace at once,
// else to the start of the next horizontal retrace.
void WaitForRetrace();
