#include "pc/vga/font8x16.h"

#include <cstring>
#include <initializer_list>

#include "pc/vga/font8x8.h"

namespace pc {
namespace {

using Glyph = uint8_t[kFont16Height];

// A row of art: '#' lit, anything else dark; up to eight pixels.
uint8_t art_bits(const char* row) {
  uint8_t bits = 0;
  for (int x = 0; x < 8 && row[x]; ++x)
    if (row[x] == '#') bits |= static_cast<uint8_t>(0x80 >> x);
  return bits;
}

// ---- From eight rows to sixteen -------------------------------------------
//
// A glyph of eight rows becomes a glyph of sixteen by giving each source row
// one or two rows. Where a row is given two, a stroke that runs on up or
// down (straight or diagonally) keeps both, so that stems and curves stay
// whole; a horizontal bar keeps only one, so that bars stay one pixel thin.
// A bar takes the copy away from where it joins on (the bottom of a "g"
// curls round), or the upper one; a pixel of a bar that joins on above or
// below also keeps the copy on that side.

// Capitals on rows 2-11 and x-height rows 5-11, as on the VGA; the one row
// given to the rows with the bars of most letters (top, bottom, and the
// x-height's top, middle and bottom).
const uint8_t kLetterRows[8] = {1, 2, 1, 2, 1, 2, 1, 2};
constexpr int kLetterTop = 2;
// Capitals under an accent: rows 4-11, the middle bars given two rows.
const uint8_t kLowCapitalRows[8] = {1, 1, 1, 2, 1, 1, 1, 0};
constexpr int kLowCapitalTop = 4;

bool lit(uint8_t row, int x) { return x >= 0 && x < 8 && (row & (0x80 >> x)); }

// A pixel joins on to the row `next` (above or below) straight, or
// diagonally where its neighbour in its own row does not make that join.
bool joins(uint8_t row, uint8_t next, int x) {
  return lit(next, x) || (lit(next, x - 1) && !lit(row, x - 1)) || (lit(next, x + 1) && !lit(row, x + 1));
}

void split_row(const uint8_t* src, int r, uint8_t& upper, uint8_t& lower) {
  uint8_t row = src[r], above = r > 0 ? src[r - 1] : 0, below = r < 7 ? src[r + 1] : 0;
  upper = lower = 0;
  for (int x = 0; x < 8;) {
    if (!lit(row, x)) {
      ++x;
      continue;
    }
    int end = x;
    while (lit(row, end + 1)) ++end;
    if (end == x) {
      // A single pixel: a stem or a dot keeps both copies, and so does a
      // diagonal passing through; the end of a diagonal stroke keeps the
      // copy on its side.
      uint8_t m = static_cast<uint8_t>(0x80 >> x);
      bool straight = lit(above, x) || lit(below, x);
      bool up = joins(row, above, x), down = joins(row, below, x);
      if (straight || up == down || up) upper |= m;
      if (straight || up == down || down) lower |= m;
      ++x;
      continue;
    }
    bool run_up = false, run_down = false;
    for (int i = x; i <= end; ++i) run_up |= joins(row, above, i), run_down |= joins(row, below, i);
    bool take_lower = run_up && !run_down;
    for (int i = x; i <= end; ++i) {
      uint8_t m = static_cast<uint8_t>(0x80 >> i);
      if (!take_lower || joins(row, above, i)) upper |= m;
      if (take_lower || joins(row, below, i)) lower |= m;
    }
    x = end + 1;
  }
}

// Strokes two pixels wide, as the VGA's: each pixel also lights the one on
// its right, unless that would close a one-pixel gap or reach the blank
// last column that keeps characters apart.
uint8_t bold(uint8_t row) { return row | ((row >> 1) & ~(row << 1) & 0xFE); }

void derive(const uint8_t* src, const uint8_t* counts, int top, Glyph& out, bool make_bold = true) {
  auto put = [&](uint8_t row) { out[top++] |= make_bold ? bold(row) : row; };
  for (int r = 0; r < 8; ++r) {
    if (counts[r] == 1) {
      put(src[r]);
    } else if (counts[r] == 2) {
      uint8_t upper, lower;
      split_row(src, r, upper, lower);
      put(upper);
      put(lower);
    }
  }
}

void derive_art(const char* const art[8], Glyph& out, bool make_bold) {
  std::memset(out, 0, sizeof out);
  uint8_t src[8];
  for (int r = 0; r < 8; ++r) src[r] = art_bits(art[r]);
  derive(src, kLetterRows, kLetterTop, out, make_bold);
}

// ---- Signs drawn in eight rows, made sixteen as the letters are ----------

struct Art8 {
  uint8_t code;
  const char* rows[8];
};

// Signs drawn as the letters are, made bold with them.
const Art8 kSignArt[] = {
    {0x12, {"...#...", "..###..", ".#####.", "...#...", ".#####.", "..###..", "...#...", "......."}},  // up-down arrow
    {0x17, {"...#...", "..###..", ".#####.", "...#...", ".#####.", "..###..", "...#...", ".#####."}},  // up-down arrow, base
    {0x18, {"...#...", "..###..", ".#####.", "...#...", "...#...", "...#...", "...#...", "......."}},  // up
    {0x19, {"...#...", "...#...", "...#...", "...#...", ".#####.", "..###..", "...#...", "......."}},  // down
    {0x0D, {"...##..", "...#.#.", "...#..#", "...#...", "...#...", ".###...", "####...", ".##...."}},  // note
    {0x0E, {"..######", "..#....#", "..######", "..#....#", "..#....#", ".##...##", "###..###", ".#....#."}},  // notes
    {0x13, {".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".......", ".#...#.", "......."}},  // double !
    {0x14, {"..#####", ".###.#.", ".###.#.", "..##.#.", "...#.#.", "...#.#.", "...#.#.", "......."}},  // pilcrow
    {0x15, {"..####.", ".#.....", "..###..", ".#...#.", "..###..", ".....#.", ".####..", "......."}},  // section
    {0x1A, {".......", "....#..", ".....#.", "#######", ".....#.", "....#..", ".......", "......."}},  // right
    {0x1B, {".......", "..#....", ".#.....", "#######", ".#.....", "..#....", ".......", "......."}},  // left
    {0x1C, {".......", ".......", "#......", "#......", "#......", "#######", ".......", "......."}},  // right angle
    {0x1D, {".......", "..#.#..", ".#...#.", "#######", ".#...#.", "..#.#..", ".......", "......."}},  // left-right
    {0x7F, {"...#...", "..#.#..", ".#...#.", "#.....#", "#.....#", "#.....#", "#######", "......."}},  // house
    {0x91, {".......", ".......", ".##.##.", "...#..#", ".######", "#..#...", ".##.###", "......."}},  // ae
    {0x92, {"..#####", ".#.#...", "#..#...", "######.", "#..#...", "#..#...", "#..####", "......."}},  // AE
    {0x9B, {".......", "...#...", "..####.", ".#.#...", ".#.#...", ".#.#...", "..####.", "...#..."}},  // cent
    {0x9C, {"...##..", "..#..#.", "..#....", ".####..", "..#....", "..#...#", ".######", "......."}},  // pound
    {0x9D, {".#...#.", ".#...#.", "..#.#..", ".#####.", "...#...", ".#####.", "...#...", "......."}},  // yen
    {0x9E, {"###....", "#..#.#.", "#..#.#.", "###.###", "#....#.", "#....#.", "#.....#", "......."}},  // peseta
    {0x9F, {"....##.", "...#..#", "...#...", ".#####.", "...#...", "...#...", "...#...", "##....."}},  // florin
    {0xA6, {"..###..", ".....#.", "..####.", ".#...#.", "..####.", ".......", ".#####.", "......."}},  // ordinal a
    {0xA7, {"..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", ".......", ".#####.", "......."}},  // ordinal o
    {0xA8, {"...#...", ".......", "...#...", "..#....", ".#.....", ".#...#.", "..###..", "......."}},  // inverted ?
    {0xA9, {".......", ".......", ".......", ".#####.", ".#.....", ".#.....", ".......", "......."}},  // reversed not
    {0xAA, {".......", ".......", ".......", ".#####.", ".....#.", ".....#.", ".......", "......."}},  // not
    {0xAD, {".......", "...#...", ".......", "...#...", "...#...", "...#...", "...#...", "...#..."}},  // inverted !
    {0xAE, {".......", ".......", "...#..#", "..#..#.", ".#..#..", "..#..#.", "...#..#", "......."}},  // <<
    {0xAF, {".......", ".......", "#..#...", ".#..#..", "..#..#.", ".#..#..", "#..#...", "......."}},  // >>
    {0xE0, {".......", ".......", "..##.#.", ".#..#..", ".#..#..", ".#..#..", "..##.#.", "......."}},  // alpha
    {0xE1, {"..###..", ".#...#.", ".#..#..", ".#.##..", ".#...#.", ".#...#.", ".#.##..", ".#....."}},  // sharp s
    {0xE2, {".#####.", ".#...#.", ".#.....", ".#.....", ".#.....", ".#.....", ".#.....", "......."}},  // Gamma
    {0xE3, {".......", ".......", "#######", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "......."}},  // pi
    {0xE4, {".#####.", ".#.....", "..#....", "...#...", "..#....", ".#.....", ".#####.", "......."}},  // Sigma
    {0xE5, {".......", ".......", "..#####", ".#..#..", ".#...#.", ".#...#.", "..###..", "......."}},  // sigma
    {0xE6, {".......", ".......", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".####.#", ".#....."}},  // mu
    {0xE7, {".......", ".......", ".######", "#..#...", "...#...", "...#...", "....##.", "......."}},  // tau
    {0xE8, {"...#...", "..###..", ".#.#.#.", ".#.#.#.", ".#.#.#.", "..###..", "...#...", "......."}},  // Phi
    {0xE9, {"..###..", ".#...#.", ".#...#.", ".#####.", ".#...#.", ".#...#.", "..###..", "......."}},  // Theta
    {0xEA, {"..###..", ".#...#.", ".#...#.", ".#...#.", "..#.#..", "..#.#..", ".##.##.", "......."}},  // Omega
    {0xEB, {"...##..", "..#....", "...#...", "..###..", ".#...#.", ".#...#.", "..###..", "......."}},  // delta
    {0xEC, {".......", ".......", ".##.##.", "#..#..#", "#..#..#", ".##.##.", ".......", "......."}},  // infinity
    {0xED, {".......", "...#...", "..###..", ".#.#.#.", ".#.#.#.", ".#.#.#.", "..###..", "...#..."}},  // phi
    {0xEE, {".......", ".......", "..####.", ".#.....", ".####..", ".#.....", "..####.", "......."}},  // epsilon
    {0xEF, {".......", "..###..", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", "......."}},  // intersection
    {0xF0, {".......", ".#####.", ".......", ".#####.", ".......", ".#####.", ".......", "......."}},  // identical
    {0xF1, {"...#...", "...#...", ".#####.", "...#...", "...#...", ".......", ".#####.", "......."}},  // plus-minus
    {0xF2, {".#.....", "..##...", "....#..", "..##...", ".#.....", ".......", ".#####.", "......."}},  // >=
    {0xF3, {".....#.", "...##..", "..#....", "...##..", ".....#.", ".......", ".#####.", "......."}},  // <=
    {0xF6, {".......", "...#...", ".......", ".#####.", ".......", "...#...", ".......", "......."}},  // divide
    {0xF7, {".......", ".##..#.", "#..##..", ".......", ".##..#.", "#..##..", ".......", "......."}},  // almost equal
    {0xF8, {"..##...", ".#..#..", ".#..#..", "..##...", ".......", ".......", ".......", "......."}},  // degree
    {0xFB, {".....##", ".....#.", ".....#.", ".....#.", "#....#.", ".#..#..", "..#.#..", "...#..."}},  // root
    {0xFC, {".###...", ".#..#..", ".#..#..", ".#..#..", ".......", ".......", ".......", "......."}},  // power n
    {0xFD, {"..##...", ".#..#..", "...#...", "..#....", ".####..", ".......", ".......", "......."}},  // power 2
};

// Filled shapes and signs drawn with strokes two pixels wide, used as drawn
// (made bold, they would lean to the right); they take the place of the
// 8 x 8 font's glyph where there is one.
const Art8 kShapeArt[] = {
    {0x01, {".######.", "#......#", "#.#..#.#", "#......#", "#.####.#", "#..##..#", "#......#", ".######."}},  // smile
    {0x02, {".######.", "########", "##.##.##", "########", "##....##", "###..###", "########", ".######."}},  // dark smile
    {0x03, {".##..##.", "########", "########", "########", ".######.", "..####..", "...##...", "........"}},  // heart
    {0x04, {"...##...", "..####..", ".######.", "########", ".######.", "..####..", "...##...", "........"}},  // diamond
    {0x05, {"...##...", "..####..", "..####..", "##.##.##", "########", "##.##.##", "...##...", "..####.."}},  // club
    {0x06, {"...##...", "..####..", ".######.", "########", "########", "##.##.##", "...##...", "..####.."}},  // spade
    {0x0B, {"....####", ".....###", "..####.#", ".##..##.", "##....##", "##....##", ".##..##.", "..####.."}},  // male
    {0x0C, {"..####..", ".##..##.", ".##..##.", "..####..", "...##...", ".######.", "...##...", "...##..."}},  // female
    {0x0F, {"...##...", "##.##.##", "..####..", "###..###", "..####..", "##.##.##", "...##...", "........"}},  // sun
    {0x1E, {"........", "...##...", "...##...", "..####..", "..####..", ".######.", ".######.", "########"}},  // up triangle
    {0x1F, {"########", ".######.", ".######.", "..####..", "..####..", "...##...", "...##...", "........"}},  // down triangle
    {0x25, {"##...#.", "##..##.", "...##..", "..##...", ".##....", ".##..##", ".#...##", "......."}},  // %
    {0x2A, {".......", ".##.##.", "..###..", "#######", "..###..", ".##.##.", ".......", "......."}},  // *
    {0x4D, {"##...##.", "###.###.", "#######.", "##.#.##.", "##...##.", "##...##.", "##...##.", "........"}},  // M
    {0x57, {"##...##.", "##...##.", "##...##.", "##.#.##.", "#######.", "###.###.", "##...##.", "........"}},  // W
    {0x6D, {"........", "........", "###.##..", "#######.", "##.#.##.", "##.#.##.", "##...##.", "........"}},  // m
    {0x77, {"........", "........", "##...##.", "##...##.", "##.#.##.", "#######.", ".##.##..", "........"}},  // w
    {0xAB, {".#......", "##....#.", ".#...#..", ".#..#...", "...#.##.", "..#...#.", ".#...#..", "....###."}},  // half
    {0xAC, {".#......", "##....#.", ".#...#..", ".#..#...", "...#..#.", "..#..##.", ".#..####", "......#."}},  // quarter
    {0x10, {"#......", "###....", "#####..", "#######", "#####..", "###....", "#......", "......."}},  // right triangle
    {0x11, {"......#", "....###", "..#####", "#######", "..#####", "....###", "......#", "......."}},  // left triangle
};

// ---- Signs drawn in sixteen rows -------------------------------------------

struct Art16 {
  uint8_t code;
  uint8_t top;             // the first row drawn
  const char* rows[16];    // to the first null
};

const Art16 kArt16[] = {
    {0x07, 6, {"...##...", "..####..", "..####..", "...##..."}},                      // bullet
    {0x09, 5, {"..####..", ".##..##.", ".#....#.", ".#....#.", ".##..##.", "..####.."}},  // circle
    {0x16, 9, {"#######.", "#######.", "#######.", "#######."}},                      // thick bar
    {0xF4, 2, {"....###.", "...##.##", "...##...", "...##...", "...##...", "...##...", "...##...", "...##...",
               "...##...", "...##...", "...##...", "...##...", "...##...", "...##..."}},  // integral, top
    {0xF5, 0, {"...##...", "...##...", "...##...", "...##...", "...##...", "...##...", "...##...", "...##...",
               "...##...", "...##...", "...##...", "...##...", "##.##...", ".###...."}},  // integral, bottom
    {0xF9, 7, {"...##...", "...##..."}},                                              // bullet operator
    {0xFA, 7, {"...##..."}},                                              // middle dot
    {0xFE, 5, {".######.", ".######.", ".######.", ".######.", ".######.", ".######."}},  // square
};

// ---- Accented letters ------------------------------------------------------

enum class Accent { Acute, Grave, Circumflex, Diaeresis, Ring, Tilde, Cedilla };

// Accents over a lowercase letter (rows 2-3, over the x-height at row 5) or
// a capital (rows 1-2, over the capital lowered to row 4); the cedilla
// below the baseline.
struct AccentArt {
  const char* rows[3];
};
const AccentArt kAccentArt[] = {
    {{"....#..", "...#...", nullptr}},   // acute
    {{"..#....", "...#...", nullptr}},   // grave
    {{"...#...", "..#.#..", nullptr}},   // circumflex
    {{".......", "..#.#..", nullptr}},   // diaeresis
    {{"...#...", "..#.#..", "...#..."}},  // ring
    {{"..##.#.", ".#.##..", nullptr}},   // tilde
    {{"...#...", "..#....", nullptr}},   // cedilla
};

struct Accented {
  uint8_t code;
  char base;  // 'i' stands for the dotless i
  Accent accent;
};

const Accented kAccented[] = {
    {0x80, 'C', Accent::Cedilla},    {0x81, 'u', Accent::Diaeresis}, {0x82, 'e', Accent::Acute},
    {0x83, 'a', Accent::Circumflex}, {0x84, 'a', Accent::Diaeresis}, {0x85, 'a', Accent::Grave},
    {0x86, 'a', Accent::Ring},       {0x87, 'c', Accent::Cedilla},   {0x88, 'e', Accent::Circumflex},
    {0x89, 'e', Accent::Diaeresis},  {0x8A, 'e', Accent::Grave},     {0x8B, 'i', Accent::Diaeresis},
    {0x8C, 'i', Accent::Circumflex}, {0x8D, 'i', Accent::Grave},     {0x8E, 'A', Accent::Diaeresis},
    {0x8F, 'A', Accent::Ring},       {0x90, 'E', Accent::Acute},     {0x93, 'o', Accent::Circumflex},
    {0x94, 'o', Accent::Diaeresis},  {0x95, 'o', Accent::Grave},     {0x96, 'u', Accent::Circumflex},
    {0x97, 'u', Accent::Grave},      {0x98, 'y', Accent::Diaeresis}, {0x99, 'O', Accent::Diaeresis},
    {0x9A, 'U', Accent::Diaeresis},  {0xA0, 'a', Accent::Acute},     {0xA1, 'i', Accent::Acute},
    {0xA2, 'o', Accent::Acute},      {0xA3, 'u', Accent::Acute},     {0xA4, 'n', Accent::Tilde},
    {0xA5, 'N', Accent::Tilde},
};

void accented(const Accented& a, Glyph& out) {
  uint8_t src[8];
  std::memcpy(src, font8x8_glyph(static_cast<uint8_t>(a.base)), 8);
  if (a.base == 'i') src[0] = 0;  // dotless: the accent takes the dot's place
  const AccentArt& art = kAccentArt[static_cast<int>(a.accent)];
  bool capital = a.base >= 'A' && a.base <= 'Z';
  int accent_top;
  if (a.accent == Accent::Cedilla) {
    derive(src, kLetterRows, kLetterTop, out);
    accent_top = 12;
  } else if (capital) {
    derive(src, kLowCapitalRows, kLowCapitalTop, out);
    accent_top = art.rows[2] ? 0 : 1;
  } else {
    derive(src, kLetterRows, kLetterTop, out);
    accent_top = art.rows[2] ? 1 : 2;
  }
  for (int i = 0; i < 3 && art.rows[i]; ++i) out[accent_top + i] |= art_bits(art.rows[i]);
}

// ---- Lines and blocks, to the cell's edges ---------------------------------
//
// Drawn thin, then made bold as the letters are. A single line runs through
// the middle (column 3, row 7); a double line is the pair of edges of a
// channel, three columns wide (lines on columns 1 and 5) or one row high
// (lines on rows 6 and 8). Single lines run in from the edge until they
// meet a line. Made bold, vertical lines are two pixels wide: columns 3-4,
// and 1-2 and 5-6.

constexpr int kMidX = 3, kMidY = 7;

struct Box {
  uint8_t code;
  uint8_t up, down, left, right;  // 0 none, 1 single, 2 double
};

const Box kBoxes[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

void box(const Box& b, Glyph& out) {
  bool channel[kFont16Height][8] = {};
  bool double_v = b.up == 2 || b.down == 2, double_h = b.left == 2 || b.right == 2;
  // A channel reaches the middle where it meets another channel, else it
  // stops one short so that its closing edge lies on the middle line.
  auto vertical = [&](int from, int to) {
    for (int y = from; y <= to; ++y)
      for (int x = kMidX - 1; x <= kMidX + 1; ++x) channel[y][x] = true;
  };
  auto horizontal = [&](int from, int to) {
    for (int x = from; x <= to; ++x) channel[kMidY][x] = true;
  };
  if (b.up == 2) vertical(0, b.down == 2 || double_h ? kMidY : kMidY - 1);
  if (b.down == 2) vertical(b.up == 2 || double_h ? kMidY : kMidY + 1, kFont16Height - 1);
  if (b.left == 2) horizontal(0, b.right == 2 || double_v ? kMidX : kMidX - 1);
  if (b.right == 2) horizontal(b.left == 2 || double_v ? kMidX : kMidX + 1, 7);

  Glyph thin = {};
  auto set = [&](int x, int y) { thin[y] |= static_cast<uint8_t>(0x80 >> x); };
  auto is_set = [&](int x, int y) { return lit(thin[y], x); };
  for (int y = 0; y < kFont16Height; ++y)
    for (int x = 0; x < 8; ++x) {
      if (channel[y][x]) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) {
          int ny = y + dy, nx = x + dx;
          edge = ny >= 0 && ny < kFont16Height && nx >= 0 && nx < 8 && channel[ny][nx];
        }
      if (edge) set(x, y);
    }
  if (b.up == 1)
    for (int y = 0; y <= kMidY && !is_set(kMidX, y); ++y) set(kMidX, y);
  if (b.down == 1)
    for (int y = kFont16Height - 1; y >= kMidY && !is_set(kMidX, y); --y) set(kMidX, y);
  if (b.left == 1)
    for (int x = 0; x <= kMidX && !is_set(x, kMidY); ++x) set(x, kMidY);
  if (b.right == 1)
    for (int x = 7; x >= kMidX && !is_set(x, kMidY); --x) set(x, kMidY);
  for (int y = 0; y < kFont16Height; ++y) out[y] = bold(thin[y]);
}

void blocks(uint8_t code, Glyph& out) {
  for (int y = 0; y < kFont16Height; ++y) {
    switch (code) {
      case 0xB0: out[y] = (y % 2) ? 0x22 : 0x88; break;  // light shade: a quarter lit
      case 0xB1: out[y] = (y % 2) ? 0x55 : 0xAA; break;  // medium shade: half
      case 0xB2: out[y] = (y % 2) ? 0xDD : 0x77; break;  // dark shade: three quarters
      case 0xDB: out[y] = 0xFF; break;                   // full block
      case 0xDC: out[y] = y >= 8 ? 0xFF : 0; break;      // lower half
      case 0xDD: out[y] = 0xF0; break;                   // left half
      case 0xDE: out[y] = 0x0F; break;                   // right half
      case 0xDF: out[y] = y < 8 ? 0xFF : 0; break;       // upper half
      default: break;
    }
  }
}

struct Font {
  Glyph glyphs[256] = {};
};

Font make_font() {
  Font f;
  for (int ch = 0x21; ch < 0x7F; ++ch) derive(font8x8_glyph(static_cast<uint8_t>(ch)), kLetterRows, kLetterTop, f.glyphs[ch]);
  for (const Art8& a : kSignArt) derive_art(a.rows, f.glyphs[a.code], true);
  for (const Art8& a : kShapeArt) derive_art(a.rows, f.glyphs[a.code], false);
  for (const Art16& a : kArt16)
    for (int i = 0; i < kFont16Height && a.rows[i]; ++i) f.glyphs[a.code][a.top + i] = art_bits(a.rows[i]);
  for (const Accented& a : kAccented) accented(a, f.glyphs[a.code]);
  for (const Box& b : kBoxes) box(b, f.glyphs[b.code]);
  for (uint8_t code : {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) blocks(code, f.glyphs[code]);
  // The inverse bullet and circle: the cell lit around the dark sign.
  for (int y = 0; y < kFont16Height; ++y) {
    f.glyphs[0x08][y] = static_cast<uint8_t>(~f.glyphs[0x07][y]);
    f.glyphs[0x0A][y] = static_cast<uint8_t>(~f.glyphs[0x09][y]);
  }
  return f;
}

const Font& font() {
  static const Font f = make_font();
  return f;
}

}  // namespace

const uint8_t* font8x16_glyph(uint8_t ch) { return font().glyphs[ch]; }

}  // namespace pc
