/*
 * Draws the 320 x 200 frame in a terminal with two colours to a character cell: an upper half
 * block shows the top one as foreground and the bottom one as background. fit_half_blocks places
 * the picture, scale_to_cells averages the frame into cells, quantize_to_256 rounds these to the
 * palette, and diff_cells writes escape sequences for the cells that changed. Scaling and drawing
 * must use the same layout, because cells are indexed row by row with its column count.
 */
#include "pc/host/termgfx/halfblock_picture.h"

#include <algorithm>
#include <cstdio>

namespace pc {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// The average colour of frame pixels [x0, x1) x [y0, y1).
uint32_t average(const uint32_t* rgb, int x0, int x1, int y0, int y1) {
  // The sums fit in 32 bits: even the whole frame adds up to 64000 x 255, about 16 million. Pixels
  // must have a zero top byte, as red is taken without a mask.
  uint32_t r = 0, g = 0, b = 0, n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t c = rgb[y * kWidth + x];
      r += c >> 16, g += (c >> 8) & 0xFF, b += c & 0xFF, ++n;
    }
  if (n == 0) return 0;
  return ((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | (b + n / 2) / n;
}

// The nearest colour of the xterm 256-colour palette: the 6 x 6 x 6 cube or
// the grey ramp, whichever is closer.
int nearest_256(uint32_t c) {
  int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
  // The cut-offs lie midway between steps: 115 is halfway from 95 to 135, and (v - 35) / 40 then
  // gives 2 for 115 and 5 from 235 up.
  auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
  const int steps[6] = {0, 95, 135, 175, 215, 255};
  int lr = level(r), lg = level(g), lb = level(b);
  int cube_error = (steps[lr] - r) * (steps[lr] - r) + (steps[lg] - g) * (steps[lg] - g) + (steps[lb] - b) * (steps[lb] - b);
  // Grey 128 gives ramp step 12, exactly 8 + 120, while the cube's nearest is 135, so entry 244 is
  // chosen. On a tie the cube wins.
  int grey = std::clamp(((r + g + b) / 3 - 3) / 10, 0, 23);
  int gv = 8 + grey * 10;
  int grey_error = (gv - r) * (gv - r) + (gv - g) * (gv - g) + (gv - b) * (gv - b);
  return grey_error < cube_error ? 232 + grey : 16 + lr * 36 + lg * 6 + lb;
}

// The RGB the terminal shows for entry `i` (16..255) of the 256-colour palette.
uint32_t palette_rgb(int i) {
  if (i >= 232) {
    uint32_t v = static_cast<uint32_t>(8 + (i - 232) * 10);
    return v << 16 | v << 8 | v;
  }
  const uint32_t steps[6] = {0, 95, 135, 175, 215, 255};
  int n = i - 16;
  return steps[n / 36] << 16 | steps[n / 6 % 6] << 8 | steps[n % 6];
}

// Appends only the parameters, so that the caller can put both colours into one escape sequence.
void put_colour(std::string& out, bool foreground, uint32_t c, bool palette256) {
  char buf[48];
  if (palette256)
    std::snprintf(buf, sizeof buf, "%d;5;%d", foreground ? 38 : 48, nearest_256(c));
  else
    std::snprintf(buf, sizeof buf, "%d;2;%u;%u;%u", foreground ? 38 : 48, c >> 16, (c >> 8) & 0xFF, c & 0xFF);
  out += buf;
}

}  // namespace

HalfBlockLayout fit_half_blocks(int columns, int rows) {
  HalfBlockLayout l;
  if (columns <= 0 || rows <= 0) return l;
  // A cell is about twice as tall as wide, so the picture's 4:3 is
  // columns : 2 * rows = 4 : 3.
  l.rows = std::min(rows, columns * 3 / 8);
  // The + 1 rounds to the nearest column: an 80 x 24 terminal gets 24 rows and 193 / 3 = 64
  // columns, hence left 8 and top 0.
  l.columns = std::min(columns, (l.rows * 8 + 1) / 3);
  if (l.rows < 1) l.rows = 1;
  if (l.columns < 1) l.columns = 1;
  l.left = (columns - l.columns) / 2;
  l.top = (rows - l.rows) / 2;
  return l;
}

void scale_to_cells(const uint32_t* rgb, const HalfBlockLayout& layout, std::vector<HalfBlockCell>& cells) {
  cells.assign(static_cast<size_t>(layout.columns) * layout.rows, HalfBlockCell{});
  int half_rows = layout.rows * 2;
  for (int cy = 0; cy < layout.rows; ++cy) {
    int y0 = (2 * cy) * kHeight / half_rows, y1 = (2 * cy + 1) * kHeight / half_rows,
        y2 = (2 * cy + 2) * kHeight / half_rows;
    // Above 100 rows a half can come out with no frame line; it is widened by one, but never past
    // the frame's end.
    if (y1 == y0) y1 = std::min(y0 + 1, kHeight);
    if (y2 <= y1) y2 = std::min(y1 + 1, kHeight);
    for (int cx = 0; cx < layout.columns; ++cx) {
      int x0 = cx * kWidth / layout.columns, x1 = std::max(x0 + 1, (cx + 1) * kWidth / layout.columns);
      HalfBlockCell& cell = cells[static_cast<size_t>(cy) * layout.columns + cx];
      cell.top = average(rgb, x0, x1, y0, y1);
      cell.bottom = average(rgb, x0, x1, y1, y2);
    }
  }
}

// Once rounded, colours that share a palette entry compare equal in diff_cells, so a change the
// terminal could not show sends nothing. Rounding twice changes nothing.
void quantize_to_256(std::vector<HalfBlockCell>& cells) {
  for (HalfBlockCell& c : cells) {
    c.top = palette_rgb(nearest_256(c.top));
    c.bottom = palette_rgb(nearest_256(c.bottom));
  }
}

// Appends to `out`. An empty `shown` makes every cell be drawn; when the sizes agree, both vectors
// must belong to this layout, since only their sizes are compared.
void diff_cells(const HalfBlockLayout& layout, const std::vector<HalfBlockCell>& shown,
                const std::vector<HalfBlockCell>& wanted, bool palette256, std::string& out) {
  bool full = shown.size() != wanted.size();
  bool have_colours = false;
  HalfBlockCell current;
  for (int cy = 0; cy < layout.rows; ++cy) {
    int cursor_x = -1;  // where the terminal's cursor stands on this row
    for (int cx = 0; cx < layout.columns; ++cx) {
      size_t i = static_cast<size_t>(cy) * layout.columns + cx;
      const HalfBlockCell& c = wanted[i];
      if (!full && shown[i] == c) continue;
      if (cursor_x != cx) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", layout.top + cy + 1, layout.left + cx + 1);
        out += buf;
      }
      // Nothing is known of the terminal's colours at the start, so the first cell drawn sends
      // both; later ones send only what differs from the last cell drawn.
      bool fg = !have_colours || current.top != c.top, bg = !have_colours || current.bottom != c.bottom;
      if (fg || bg) {
        out += "\x1b[";
        if (fg) put_colour(out, true, c.top, palette256);
        if (fg && bg) out += ';';
        if (bg) put_colour(out, false, c.bottom, palette256);
        out += 'm';
        current = c;
        have_colours = true;
      }
      out += "\xe2\x96\x80";  // U+2580 upper half block
      cursor_x = cx + 1;
    }
  }
}

}  // namespace pc
