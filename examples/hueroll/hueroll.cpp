// HUEROLL -- programming the colour registers through the BIOS.
//
// 192 bars, one pixel wide, each in its own colour register, show the
// whole ramp palette at once. Started as "HUEROLL C" the program keeps
// rotating the palette table and handing it to the BIOS again, and the
// colours roll along the band, though not one pixel is redrawn.
#include "examples/hueroll/hueroll.h"

namespace hueroll {

palette_entry palette[ramp_size];

int run(int argc, char** argv) {
  bool rolling = argc > 1 && argv[1][0] == 'C';

  set_graphics_mode();
  build_ramp_palette(palette);
  set_palette_block(1, palette, ramp_size);

  // Bar x in colour x: columns 1..192, rows 0..198.
  for (int16_t x = 1; x <= ramp_size; ++x)
    vertical_line(x, 0, 199, static_cast<uint8_t>(x));

  if (rolling) {
    while (!key_waiting()) {  // the key stays waiting
      rotate_palette(palette, ramp_size);
      set_palette_block(1, palette, ramp_size);
      delay_ms(10);
    }
  } else {
    get_key();  // one code: of a cursor key only the 0
  }

  set_text_mode();
  return 0;
}

}  // namespace hueroll
