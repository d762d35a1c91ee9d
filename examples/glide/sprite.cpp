// Sprites in mode 13h.
//
// A sprite is a small picture that moves over the screen. Drawn
// "opaque", its empty pixels are painted too and it carries a black box
// around it. Drawn "transparent", empty pixels are skipped. To move a
// sprite it must also be taken away again: over a black screen painting
// its box black does it; over a real background the draw routine must
// first save what it covers, so that the erase routine can put it back.
#include "examples/glide/sprite.h"

#include <array>

namespace {

// The sprite as it is drawn: . empty, B blue, R light red, Y yellow.
constexpr const char* sprite_rows[sprite_height] = {
    "YY......B......YY",  //
    "YY......B......YY",  //
    "........B........",  //
    "RR.....RRR.....RR",  //
    "RR.....RRR.....RR",  //
    "RR....RRRRR....RR",  //
    "RR....RRRRR....RR",  //
    "RR...RRRRRRR...RR",  //
    "RR..RRRRRRRRR..RR",  //
    "RR.RRRRRRRRRRR.RR",  //
    "RRRRR.RRRRR.RRRRR",  //
    "RRRR..RRRRR..RRRR",  //
    "RRR...RRRRR...RRR",  //
    "RR.............RR",  //
    "RR.....YYY.....RR",  //
    "RR....Y.Y.Y....RR",  //
};

constexpr uint8_t colour_of(char c) {
  switch (c) {
    case 'B': return 1;   // blue
    case 'R': return 12;  // light red
    case 'Y': return 14;  // yellow
    default: return 0;    // empty
  }
}

constexpr std::array<uint8_t, sprite_bytes> build_sprite() {
  std::array<uint8_t, sprite_bytes> s = {};
  s[0] = sprite_width;
  s[1] = sprite_height;
  for (int j = 0; j < sprite_height; ++j)
    for (int k = 0; k < sprite_width; ++k)
      s[2 + j * sprite_width + k] = colour_of(sprite_rows[j][k]);
  return s;
}

}  // namespace

const std::array<uint8_t, sprite_bytes> ship_sprite = build_sprite();

void draw_sprite_opaque(const uint8_t* sprite, int16_t x, int16_t y) {
  int w = sprite[0], h = sprite[1];
  const uint8_t* pixel = sprite + 2;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k) put_pixel(x + k, y + j, *pixel++);
}

void draw_sprite_transparent(const uint8_t* sprite, int16_t x,
                             int16_t y) {
  int w = sprite[0], h = sprite[1];
  const uint8_t* pixel = sprite + 2;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k, ++pixel)
      if (*pixel != 0) put_pixel(x + k, y + j, *pixel);
}

void erase_sprite(const uint8_t* sprite, int16_t x, int16_t y) {
  int w = sprite[0], h = sprite[1];
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k) put_pixel(x + k, y + j, 0);
}

// Save what each visible sprite pixel covers, then draw it. Where the
// sprite is empty the buffer gets 0: nothing to put back there.
void draw_sprite_saving(const uint8_t* sprite, int16_t x, int16_t y,
                        uint8_t* save_buffer) {
  int w = sprite[0], h = sprite[1];
  save_buffer[0] = sprite[0];
  save_buffer[1] = sprite[1];
  const uint8_t* pixel = sprite + 2;
  uint8_t* saved = save_buffer + 2;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k, ++pixel, ++saved) {
      int16_t px = x + k, py = y + j;
      if (*pixel != 0) {
        *saved = get_pixel(px, py);
        put_pixel(px, py, *pixel);
      } else {
        *saved = 0;
      }
    }
}

void restore_background(const uint8_t* save_buffer, int16_t x,
                        int16_t y) {
  int w = save_buffer[0], h = save_buffer[1];
  const uint8_t* saved = save_buffer + 2;
  for (int j = 0; j < h; ++j)
    for (int k = 0; k < w; ++k, ++saved)
      if (*saved != 0) put_pixel(x + k, y + j, *saved);
}

// Each axis on its own: move, and at a limit stop and turn round.
void bounce_step(motion_state& m) {
  m.x = static_cast<int16_t>(m.x + m.dx);
  if (m.x < 10) {
    m.x = 10;
    m.dx = static_cast<int16_t>(-m.dx);
  } else if (m.x > 300) {
    m.x = 300;
    m.dx = static_cast<int16_t>(-m.dx);
  }
  m.y = static_cast<int16_t>(m.y + m.dy);
  if (m.y < 10) {
    m.y = 10;
    m.dy = static_cast<int16_t>(-m.dy);
  } else if (m.y > 180) {
    m.y = 180;
    m.dy = static_cast<int16_t>(-m.dy);
  }
}
