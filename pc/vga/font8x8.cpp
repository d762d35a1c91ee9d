#include "pc/vga/font8x8.h"

namespace pc {
namespace {
// Placeholder until the real font is drawn: every printable character is an
// outlined box, so text positions are visible.
const uint8_t kBox[8] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
const uint8_t kBlank[8] = {};
}  // namespace

const uint8_t* font8x8_glyph(uint8_t ch) { return (ch > 0x20 && ch < 0x7F) ? kBox : kBlank; }

}  // namespace pc
