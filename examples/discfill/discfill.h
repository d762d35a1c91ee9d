// DISCFILL: filled circles drawn with horizontal lines, then with
// vertical lines, to compare the two.
#pragma once

#include <cstdint>

namespace discfill {

// 100 x sin and 100 x cos of the whole degrees 0..359.
extern int16_t sine[360], cosine[360];

void build_trig_tables();
uint16_t next_random();  // 0..32767, the same sequence on every run
void clipped_hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour);
void clipped_vline(int16_t x, int16_t y1, int16_t y2, uint8_t colour);
void disc_by_rows(int16_t cx, int16_t cy, int16_t r, uint8_t colour);
void disc_by_columns(int16_t cx, int16_t cy, int16_t r, uint8_t colour);

// One pass: count circles from the generator, each drawn with `draw`.
using disc_routine = void (*)(int16_t, int16_t, int16_t, uint8_t);
void draw_random_discs(int16_t count, disc_routine draw);

// The number at the start of an answer: blanks skipped, an optional
// sign, the digits up to the first non-digit; 0 without digits. Values
// beyond 16 bits are held at -32768 and 32767.
int16_t answer_value(const char* answer);

// The whole program; returns its exit status (1: answer refused).
int run();

}  // namespace discfill
