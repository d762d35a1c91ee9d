#include "pc/vga/text_rgb.h"

#include "pc/vga/default_palette.h"
#include "pc/vga/font8x16.h"
#include "pc/vga/frame_rgb.h"

namespace pc {
namespace {

constexpr int kUnderlineRow = 14;  // below the descenders

using Look = TextLook;

Look look_of(uint8_t attr, bool blink, bool mono) {
  Look l{attr & 0x0F, blink ? (attr >> 4) & 0x07 : attr >> 4, false};
  if (!mono) return l;
  // The monochrome adapter: no colours, only black, normal and intense,
  // with underline for foreground 1 and reverse for 70h.
  int bright_bg = (!blink && (attr & 0x80)) ? 8 : 0;
  int intense = attr & 0x08;
  if ((attr & 0x77) == 0x00) return Look{bright_bg, bright_bg, false};  // invisible
  if ((attr & 0x77) == 0x70) return Look{0, 7 | bright_bg, false};  // reverse
  return Look{7 | intense, bright_bg, (attr & 0x07) == 0x01};
}

}  // namespace

TextLook text_look(uint8_t attr, bool blink, bool mono) { return look_of(attr, blink, mono); }

uint32_t text_colour_rgb(int colour) {
  static const struct Table {
    uint32_t rgb[16];
    Table() {
      uint8_t dac[256][3];
      load_default_palette(dac);
      for (int i = 0; i < 16; ++i)
        rgb[i] = static_cast<uint32_t>(dac_to_8bit(dac[i][0])) << 16 | static_cast<uint32_t>(dac_to_8bit(dac[i][1])) << 8 |
                 dac_to_8bit(dac[i][2]);
    }
  } table;
  return table.rgb[colour & 15];
}

void text_to_rgb(const TextPicture& text, uint32_t* out) {
  for (int row = 0; row < text.rows; ++row)
    for (int col = 0; col < kTextColumns; ++col) {
      const uint8_t* cell = text.cells + (row * kTextColumns + col) * 2;
      Look look = look_of(cell[1], text.blink, text.mono_adapter);
      uint32_t fg = text_colour_rgb(look.fg), bg = text_colour_rgb(look.bg);
      const uint8_t* glyph = font8x16_glyph(cell[0]);
      for (int y = 0; y < kTextCellHeight; ++y) {
        uint8_t bits = (look.underline && y == kUnderlineRow) ? 0xFF : glyph[y];
        uint32_t* line = out + (row * kTextCellHeight + y) * kTextPixelWidth + col * kTextCellWidth;
        for (int x = 0; x < kTextCellWidth; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
}

}  // namespace pc
