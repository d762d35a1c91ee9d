// Access to single cells of the text video memory at the screen kit's
// segment, by 16-bit byte offset. On a CGA (SnowCheck) every access first
// waits for a retrace so that the screen does not show snow. Offsets that
// fall outside the text memory are ignored (reads give zeros).
#pragma once

#include <cstdint>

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
