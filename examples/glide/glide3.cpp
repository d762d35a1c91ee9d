// GLIDE3 -- a moving sprite over a black screen. Draw it, wait a
// moment, paint its box black again, move it on. Nothing waits for the
// retrace, so it flickers: it is on the screen only about 10 ms of
// every step.
#include "examples/glide/glide3.h"

#include "examples/glide/sprite.h"

namespace glide3 {

motion_state motion;

int run() {
  motion = start_motion;
  set_graphics_mode();

  while (!key_waiting()) {
    draw_sprite_opaque(ship_sprite.data(), motion.x, motion.y);
    delay_ms(10);
    erase_sprite(ship_sprite.data(), motion.x, motion.y);
    bounce_step(motion);
  }

  get_key();  // one code: of a cursor key only the 0
  set_text_mode();
  return 0;
}

}  // namespace glide3
