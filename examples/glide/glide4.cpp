// GLIDE4 -- a moving sprite over a striped background. The draw routine
// saves every background pixel it covers, the restore routine puts them
// back, and the stripes survive the sprite's passage.
#include "examples/glide/glide4.h"

#include "examples/glide/sprite.h"

namespace glide4 {

motion_state motion;
uint8_t save_buffer[sprite_bytes];

// Five bands of 40 rows: blue, green, cyan, red, magenta.
void draw_bands() {
  for (int band = 0; band < 5; ++band)
    fill_frame(screen + band * 40 * screen_width, band + 1,
               40 * screen_width);
}

int run() {
  motion = start_motion;
  set_graphics_mode();
  draw_bands();

  while (!key_waiting()) {
    draw_sprite_saving(ship_sprite.data(), motion.x, motion.y,
                       save_buffer);
    delay_ms(10);
    restore_background(save_buffer, motion.x, motion.y);
    bounce_step(motion);
  }

  get_key();  // one code: of a cursor key only the 0
  set_text_mode();
  return 0;
}

}  // namespace glide4
