#include "pc/vga/default_palette.h"

namespace pc {
namespace {

// The sixteen text colours; brown (6) has its green halved.
const uint8_t kTextColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Five component levels per block, from "off" to "full". The blocks run
// from bright to dark intensity (3Fh, 1Ch, 10h), each first saturated, then
// paler and palest.
const uint8_t kHueLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The colour wheel in 24 steps, blue - magenta - red - yellow - green -
// cyan: six legs of four steps, each moving one component between levels.
// For leg s and step t (0..3) the level index of red, green and blue.
void wheel_step(int hue, int level[3]) {
  int t = hue % 4;
  switch (hue / 4) {
    case 0: level[0] = t, level[1] = 0, level[2] = 4; break;      // blue to magenta
    case 1: level[0] = 4, level[1] = 0, level[2] = 4 - t; break;  // magenta to red
    case 2: level[0] = 4, level[1] = t, level[2] = 0; break;      // red to yellow
    case 3: level[0] = 4 - t, level[1] = 4, level[2] = 0; break;  // yellow to green
    case 4: level[0] = 0, level[1] = 4, level[2] = t; break;      // green to cyan
    default: level[0] = 0, level[1] = 4 - t, level[2] = 4; break; // cyan to blue
  }
}

}  // namespace

void load_default_palette(uint8_t dac[256][3]) {
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) dac[i][k] = kTextColours[i][k];
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) dac[16 + i][k] = kGreys[i];
  for (int block = 0; block < 9; ++block)
    for (int hue = 0; hue < 24; ++hue) {
      int level[3];
      wheel_step(hue, level);
      for (int k = 0; k < 3; ++k) dac[32 + block * 24 + hue][k] = kHueLevels[block][level[k]];
    }
  for (int i = 248; i < 256; ++i)
    for (int k = 0; k < 3; ++k) dac[i][k] = 0;
}

}  // namespace pc
