// The console's text in mode 13h: a 40 x 25 grid of 8 x 8 glyphs drawn into
// the frame, foreground colour from the text attribute's low nibble and
// background from its high nibble, as the BIOS draws text in graphics modes.
#pragma once

#include <cstdint>

namespace pc {

// Column and row are 0-based cells of the 40 x 25 grid.
void vga_put_char(int col, int row, uint8_t ch, uint8_t attr);
void vga_clear_text(int top, int bottom, int left, int right, uint8_t attr);
void vga_scroll_text(int top, int bottom, int left, int right, int lines, uint8_t attr);

}  // namespace pc
