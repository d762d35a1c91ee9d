// PLASMA -- a plasma cloud by midpoint displacement.
//
// Start with a rectangle whose corners have no value. Give each edge's
// midpoint the average of the edge's two ends plus a random offset that
// grows with the length of the edge, give the centre the average of the
// four corners, and do the same again in each of the four quarters,
// until the pieces are too small to split. Long edges get large offsets
// and short ones small, so the result has big soft shapes with fine
// detail on top: a cloud. The screen itself is the only data store -- a
// pixel of value 0 has not been set yet.
//
// Then the palette does the rest: 256 registers from black to bright
// cyan and back, rotated one step every 20 milliseconds, make the
// cloud boil.
#include "examples/plasma/plasma.h"

#include <cmath>
#include <chrono>
#include <random>

namespace plasma {

int16_t width, height;
palette_entry palette[256];

namespace {

std::mt19937 generator;

// Seeded from the time of day, so that every run gives another cloud.
void seed_from_clock() {
  generator.seed(static_cast<unsigned>(
      std::chrono::system_clock::now().time_since_epoch().count()));
}

// A uniform random real in [0, 1).
double random_real() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace

// Black up to bright cyan (0, 63, 63) over entries 0..127 and down
// again over 128..255: every shade stands on two neighbouring entries.
void build_plasma_palette(palette_entry* table) {
  for (int i = 0; i < 256; ++i) {
    uint8_t level = static_cast<uint8_t>(i < 128 ? i / 2 : 127 - i / 2);
    table[i] = {0, level, level};
  }
}

// Point (x, y) lies between (xa, ya) and (xb, yb): give it their
// average plus a random offset of up to 1.125 times their distance,
// unless a neighbouring rectangle has already set it.
void set_midpoint(int16_t xa, int16_t ya, int16_t x, int16_t y,
                  int16_t xb, int16_t yb) {
  int d = std::abs(xa - xb) + std::abs(ya - yb);
  int offset =
      static_cast<int>(std::lround((random_real() - 0.5) * d * 2.25));
  int value = offset + (get_pixel(xa, ya) + get_pixel(xb, yb)) / 2;
  if (value < 1) value = 1;
  if (value > 255) value = 255;
  if (get_pixel(x, y) == 0)
    put_pixel(x, y, static_cast<uint8_t>(value));
}

void subdivide(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x2 - x1 < 2 && y2 - y1 < 2) return;

  int16_t xm = static_cast<int16_t>((x1 + x2) / 2);
  int16_t ym = static_cast<int16_t>((y1 + y2) / 2);

  set_midpoint(x1, y1, xm, y1, x2, y1);  // top edge
  set_midpoint(x2, y1, x2, ym, x2, y2);  // right edge
  set_midpoint(x1, y2, xm, y2, x2, y2);  // bottom edge
  set_midpoint(x1, y1, x1, ym, x1, y2);  // left edge

  int corners = get_pixel(x1, y2) + get_pixel(x2, y2) +
                get_pixel(x2, y1) + get_pixel(x1, y1);
  put_pixel(xm, ym, static_cast<uint8_t>((corners + 2) / 4));

  subdivide(x1, y1, xm, ym);
  subdivide(xm, y1, x2, ym);
  subdivide(xm, ym, x2, y2);
  subdivide(x1, ym, xm, y2);
}

int run() {
  width = 320;
  height = 200;
  set_graphics_mode();

  build_plasma_palette(palette);
  write_dac(0, palette, 256);

  seed_from_clock();
  subdivide(0, 0, static_cast<int16_t>(width - 1),
            static_cast<int16_t>(height - 1));

  // At least one step, even with a key already waiting; the key is left
  // for whoever reads the keyboard next.
  do {
    rotate_palette(palette, 256);
    write_dac(0, palette, 256);
    delay_ms(20);
  } while (!key_waiting());

  set_text_mode();
  return 0;
}

}  // namespace plasma
