// DISCFILL -- filled circles, by rows and by columns.
//
// A filled circle is a stack of chords. Walk round half the circle one
// degree at a time, and join each point to its mirror image: from 90 to
// 269 degrees the chords are horizontal, from 0 to 179 degrees
// vertical. The sines and cosines come from two tables of whole
// degrees scaled by 100, built once at the start, so that drawing
// needs integer arithmetic only.
//
// Both passes draw the same kind of circles with the same number of
// lines. Watch which one is faster: a horizontal line writes
// consecutive bytes, a vertical one jumps 320 bytes per pixel.
#include "examples/discfill/discfill.h"

#include <cctype>
#include <cmath>

#include "examples/common/mode13h.h"
#include "pc/crt/crt.h"
#include "pc/crt/read_line.h"

namespace discfill {

int16_t sine[360], cosine[360];

namespace {

uint32_t random_state = 1;

const char* const suggestions[] = {
    "486/50:  2000", "486/33:  1000", "486/25:   750",
    "386/40:   100", "386/33:   100", "lower :    50",
};

}  // namespace

// The angle is rounded to single precision before its sine is taken;
// the truncation then leaves some entries one short (the sine of 90
// degrees is 99).
void build_trig_tables() {
  const float pi = 3.1415927f;
  for (int i = 0; i < 360; ++i) {
    float angle =
        static_cast<float>(i * static_cast<double>(pi) / 180.0);
    sine[i] = static_cast<int16_t>(
        std::trunc(100.0 * std::sin(static_cast<double>(angle))));
    cosine[i] = static_cast<int16_t>(
        std::trunc(100.0 * std::cos(static_cast<double>(angle))));
  }
}

// A linear congruential generator that always starts from 1.
uint16_t next_random() {
  random_state = random_state * 22695477u + 1u;
  return static_cast<uint16_t>((random_state >> 16) & 0x7FFF);
}

void clipped_hline(int16_t x1, int16_t x2, int16_t y, uint8_t colour) {
  if (x1 < 0) x1 = 0;
  if (x1 > 319) x1 = 319;
  if (x2 < 0) x2 = 0;
  if (x2 > 319) x2 = 319;
  if (y < 0 || y > 199) return;
  FramePointer pixel = screen + y * 320 + x1;
  for (int16_t x = x1; x <= x2; ++x) *pixel++ = colour;
}

void clipped_vline(int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
  if (y1 < 0) y1 = 0;
  if (y1 > 199) y1 = 199;
  if (y2 < 0) y2 = 0;
  if (y2 > 199) y2 = 199;
  if (x < 0 || x > 319) return;
  FramePointer pixel = screen + y1 * 320 + x;
  for (int16_t y = y1; y <= y2; ++y, pixel += 320) *pixel = colour;
}

void disc_by_rows(int16_t cx, int16_t cy, int16_t r, uint8_t colour) {
  for (int a = 90; a <= 269; ++a) {
    // dx is 0 or less on this half of the circle.
    int16_t dx = cosine[a] * r / 100;
    int16_t dy = sine[a] * r / 100;
    clipped_hline(cx + dx, cx - dx, cy + dy, colour);
  }
}

void disc_by_columns(int16_t cx, int16_t cy, int16_t r,
                     uint8_t colour) {
  for (int a = 0; a <= 179; ++a) {
    // dy is 0 or more on this half of the circle.
    int16_t dx = cosine[a] * r / 100;
    int16_t dy = sine[a] * r / 100;
    clipped_vline(cx + dx, cy - dy, cy + dy, colour);
  }
}

int16_t answer_value(const char* answer) {
  while (std::isspace(static_cast<unsigned char>(*answer))) ++answer;
  bool negative = *answer == '-';
  if (*answer == '+' || *answer == '-') ++answer;
  long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*answer))) {
    if (value <= 32768) value = value * 10 + (*answer - '0');
    ++answer;
  }
  if (negative) value = -value;
  if (value > 32767) value = 32767;
  if (value < -32768) value = -32768;
  return static_cast<int16_t>(value);
}

void draw_random_discs(int16_t count, void (*draw)(int16_t, int16_t,
                                                   int16_t, uint8_t)) {
  for (int16_t i = 0; i < count; ++i) {
    int16_t x = static_cast<int16_t>(next_random() % 320);
    int16_t y = static_cast<int16_t>(next_random() % 200);
    int16_t r = static_cast<int16_t>(next_random() % 50);
    uint8_t colour = static_cast<uint8_t>(next_random() % 255);
    draw(x, y, r, colour);
  }
}

namespace {

void caption(int column, const char* text) {
  pc::crt::gotoxy(column, 12);
  pc::crt::write(text);
}

}  // namespace

int run() {
  random_state = 1;
  build_trig_tables();

  pc::crt::clr_scr();
  pc::crt::write("*** FILLED CIRCLE DRAWING DEMO ***\r\n\r\n");
  pc::crt::write("Suggestions for number of circles:\r\n\r\n");
  for (const char* line : suggestions) pc::crt::write_line(line);
  pc::crt::write("\r\n");
  pc::crt::write("Enter number of circles to draw: ");

  char answer[64];
  pc::crt::read_line(answer, sizeof answer);
  int16_t count = answer_value(answer);
  if (count <= 0) {
    pc::crt::write("That's not a valid number!");
    return 1;
  }

  set_graphics_mode();
  caption(12, "Horizontal Lines");
  delay_ms(3000);
  draw_random_discs(count, disc_by_rows);
  delay_ms(1000);

  set_graphics_mode();  // clears the screen
  caption(13, "Vertical Lines");
  delay_ms(3000);
  draw_random_discs(count, disc_by_columns);  // the sequence goes on
  delay_ms(1000);

  set_text_mode();
  return 0;
}

}  // namespace discfill
