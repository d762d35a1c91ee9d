// FRONTPIC's title picture in run-length form, made at build time by
// tools/title-picture from the title artwork.
#pragma once

#include <cstdint>

namespace frontpic {

// One run: `count` pixels of the colour in the low byte of `colour`.
// A count of FFFFh ends the picture.
struct run_record {
  uint16_t colour;
  uint16_t count;
};

extern const run_record title_picture[];

}  // namespace frontpic
