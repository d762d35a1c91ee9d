#include "pc/vga/vga_text.h"

#include <cstring>

#include "pc/vga/vga_state.h"
#include "pc/vga/font8x8.h"

namespace pc {
namespace {

void fill_cell(int col, int row, uint8_t colour) {
  uint8_t* frame = vga_state().frame;
  for (int y = 0; y < 8; ++y) std::memset(frame + (row * 8 + y) * 320 + col * 8, colour, 8);
}

}  // namespace

void vga_put_char(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 0 || col >= 40 || row < 0 || row >= 25) return;
  const uint8_t* glyph = font8x8_glyph(ch);
  uint8_t fg = attr & 0x0F, bg = attr >> 4;
  uint8_t* frame = vga_state().frame;
  for (int y = 0; y < 8; ++y) {
    uint8_t* p = frame + (row * 8 + y) * 320 + col * 8;
    for (int x = 0; x < 8; ++x) p[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
  }
}

void vga_clear_text(int top, int bottom, int left, int right, uint8_t attr) {
  for (int row = top; row <= bottom && row < 25; ++row)
    for (int col = left; col <= right && col < 40; ++col) fill_cell(col, row, attr >> 4);
}

void vga_scroll_text(int top, int bottom, int left, int right, int lines, uint8_t attr) {
  if (right >= 40) right = 39;
  if (bottom >= 25) bottom = 24;
  uint8_t* frame = vga_state().frame;
  int width = (right - left + 1) * 8;
  auto row_line = [&](int row, int y) { return frame + (row * 8 + y) * 320 + left * 8; };
  if (lines > 0) {
    for (int row = top; row < bottom; ++row)
      for (int y = 0; y < 8; ++y) std::memmove(row_line(row, y), row_line(row + 1, y), width);
    vga_clear_text(bottom, bottom, left, right, attr);
  } else {
    for (int row = bottom; row > top; --row)
      for (int y = 0; y < 8; ++y) std::memmove(row_line(row, y), row_line(row - 1, y), width);
    vga_clear_text(top, top, left, right, attr);
  }
}

}  // namespace pc
