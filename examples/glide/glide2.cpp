// GLIDE2 -- the scene of GLIDE1, drawn transparent: empty sprite pixels
// are skipped, and the cyan shows through them.
#include "examples/glide/glide2.h"

#include "examples/glide/sprite.h"

namespace glide2 {

const int16_t places[6][2] = {{50, 60},  {150, 60},  {250, 60},
                              {50, 130}, {150, 130}, {250, 130}};

int run() {
  set_graphics_mode();
  for (int i = 0; i < screen_width * screen_height; ++i)
    screen[i] = 3;  // cyan

  for (const auto& place : places)
    draw_sprite_transparent(ship_sprite.data(), place[0], place[1]);

  get_key();
  set_text_mode();
  return 0;
}

}  // namespace glide2
