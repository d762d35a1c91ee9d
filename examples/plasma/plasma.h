// PLASMA: a plasma cloud by recursive subdivision, animated by rotating
// the whole palette.
#pragma once

#include <cstdint>

#include "examples/common/mode13h.h"

namespace plasma {

extern int16_t width, height;
extern palette_entry palette[256];

void build_plasma_palette(palette_entry* table);
void set_midpoint(int16_t xa, int16_t ya, int16_t x, int16_t y,
                  int16_t xb, int16_t yb);
void subdivide(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The whole program; returns its exit status.
int run();

}  // namespace plasma
