// FRONTPIC -- the title screen of this issue.
//
// The picture is stored run-length coded: pairs of (colour, count), in
// screen order, so that the long stretches of black and of each shade
// cost four bytes apiece. It is drawn once. All the movement afterwards
// is done by the palette: every frame, at the start of the vertical
// retrace, the 192 colours of the ramp move one register down, and the
// gradients of the lettering seem to flow -- 576 bytes of colour data
// per frame instead of 64,000 bytes of screen.
#include "examples/frontpic/frontpic.h"

#include "pc/crt/crt.h"

namespace frontpic {

palette_entry palette[ramp_size];

const uint16_t end_of_picture = 0xFFFF;

void draw_run_picture(const run_record* picture) {
  uint16_t position = 0;
  for (const run_record* run = picture; run->count != end_of_picture;
       ++run) {
    uint8_t colour = static_cast<uint8_t>(run->colour & 0xFF);
    for (uint16_t n = 0; n < run->count; ++n) {
      // The screen is full: the rest of the picture is not drawn.
      if (position == screen_width * screen_height) return;
      screen[position++] = colour;
    }
  }
}

int run() {
  if (!vga_present()) {
    pc::crt::write_line(
        "Sorry, mono or colour VGA is required for this title screen!");
    return 0;
  }

  set_graphics_mode();
  build_ramp_palette(palette);
  wait_retrace();
  write_dac(1, palette, ramp_size);  // register 0 stays black

  draw_run_picture(title_picture);

  while (!key_waiting()) {
    rotate_palette(palette, ramp_size);
    wait_retrace();
    write_dac(1, palette, ramp_size);
  }

  // An extended key gives 0 first: take its scan code too.
  if (get_key() == 0) get_key();
  set_text_mode();
  return 0;
}

}  // namespace frontpic
