// The sprite module shared by GLIDE1 to GLIDE4: a 17 x 16 sprite, the
// four ways of drawing and removing it, and the bouncing motion.
#pragma once

#include <array>
#include <cstdint>

#include "examples/common/mode13h.h"

// A sprite record: width, height, then width x height pixels row by
// row. Pixel value 0 is empty.
constexpr int sprite_width = 17;
constexpr int sprite_height = 16;
constexpr int sprite_bytes = 2 + sprite_width * sprite_height;  // 274

// The sprite of all four programs; pass ship_sprite.data().
extern const std::array<uint8_t, sprite_bytes> ship_sprite;

void draw_sprite_opaque(const uint8_t* sprite, int16_t x, int16_t y);
void draw_sprite_transparent(const uint8_t* sprite, int16_t x,
                             int16_t y);
void erase_sprite(const uint8_t* sprite, int16_t x, int16_t y);
void draw_sprite_saving(const uint8_t* sprite, int16_t x, int16_t y,
                        uint8_t* save_buffer);
void restore_background(const uint8_t* save_buffer, int16_t x,
                        int16_t y);

// Position of the sprite's top-left corner and its velocity.
struct motion_state {
  int16_t x, y, dx, dy;
};
constexpr motion_state start_motion = {10, 10, 2, 2};

// One step of the bounce: x 10..300, y 10..180.
void bounce_step(motion_state& m);
