/*
 * Turns a byte offset into a checked pointer into text memory and reads or writes the character
 * byte, the attribute byte or both. Kit must be set before any access.
 */
#include "viewer/support/cell_access.h"

#include "pc/ports.h"
#include "pc/text/text_geometry.h"
#include "pc/text/text_video.h"

ScreenKitState* Kit = nullptr;

namespace {

constexpr uint16_t CgaStatusPort = 0x3DA;

// A cell is two bytes, so the last accepted offset is the size less 2; beyond it the result is
// null.
uint8_t* CellAt(uint16_t offset) {
  uint8_t* screen = pc::text_memory(Kit->ScreenSeg);
  if (!screen || offset > pc::kTextMemoryBytes - 2) return nullptr;
  return screen + offset;
}

}  // namespace

// The first loop lets a horizontal retrace already under way pass, so that the second catches the
// next one from its beginning.
void WaitForRetrace() {
  uint8_t status;
  do {
    status = pc::port_in(CgaStatusPort);
    if (status & pc::kStatusVerticalRetrace) return;
  } while (status & pc::kStatusDisplayDisabled);
  do {
    status = pc::port_in(CgaStatusPort);
  } while (!(status & pc::kStatusDisplayDisabled));
}

void WriteCellWord(uint16_t offset, uint8_t ch, uint8_t attr) {
  if (Kit->SnowCheck) WaitForRetrace();
  if (uint8_t* cell = CellAt(offset)) {
    cell[0] = ch;
    cell[1] = attr;
  }
}

void WriteCellChar(uint16_t offset, uint8_t ch) {
  if (Kit->SnowCheck) WaitForRetrace();
  if (uint8_t* cell = CellAt(offset)) cell[0] = ch;
}

void WriteCellAttr(uint16_t offset, uint8_t attr) {
  if (Kit->SnowCheck) WaitForRetrace();
  if (uint8_t* cell = CellAt(offset)) cell[1] = attr;
}

void ReadCellWord(uint16_t offset, uint8_t& ch, uint8_t& attr) {
  if (Kit->SnowCheck) WaitForRetrace();
  const uint8_t* cell = CellAt(offset);
  ch = cell ? cell[0] : 0;
  attr = cell ? cell[1] : 0;
}
