#include "pc/host/terminal/terminal_colours.h"

#include <cstdio>
#include <cstring>

namespace pc {

extern constexpr Rgb kTextColourRgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

namespace {

// PC colour order (blue, green, cyan, red, ...) to ANSI order (red, green,
// yellow, blue, ...).
const uint8_t kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

constexpr Rgb palette_rgb(int index) {
  if (index >= 232) {
    uint8_t v = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  int i = index - 16;
  return {kCubeLevels[i / 36], kCubeLevels[(i / 6) % 6], kCubeLevels[i % 6]};
}

int grey_level(int colour) {
  Rgb c = kTextColourRgb[colour];
  return c.r * 3 + c.g * 6 + c.b;
}

// The monochrome adapter's attributes as the colour attribute that looks
// the same (grey, white, black), plus its underline.
uint8_t mono_as_colour(uint8_t attr, bool& underline) {
  underline = false;
  if ((attr & 0x77) == 0) return 0x00;                          // invisible
  if ((attr & 0x77) == 0x70) return static_cast<uint8_t>(0x70 | (attr & 0x80));  // reverse
  if ((attr & 0x07) == 0x01) underline = true;
  return static_cast<uint8_t>(0x07 | (attr & 0x88));
}

// The SGR parameter that selects colour `c` as foreground or background.
size_t colour_parameter(uint32_t c, bool background, ColourDepth depth, char* out) {
  int n = 0;
  switch (depth) {
    case ColourDepth::Direct:
      n = std::snprintf(out, 24, "%d;2;%u;%u;%u", background ? 48 : 38, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      break;
    case ColourDepth::Palette256: n = std::snprintf(out, 24, "%d;5;%u", background ? 48 : 38, c); break;
    case ColourDepth::Basic16:
      n = c < 8 ? std::snprintf(out, 24, "%u", (background ? 40 : 30) + c)
                : std::snprintf(out, 24, "%u", (background ? 100 : 90) + c - 8);
      break;
    case ColourDepth::Basic8: n = std::snprintf(out, 24, "%u", (background ? 40 : 30) + c); break;
    default: break;
  }
  return n > 0 ? static_cast<size_t>(n) : 0;
}

struct FlagCodes {
  PenFlag flag;
  const char* on;
  const char* off;
};
const FlagCodes kFlagCodes[] = {
    {kPenBold, "1", "22"}, {kPenBlink, "5", "25"}, {kPenUnderline, "4", "24"}, {kPenReverse, "7", "27"}};

// Builds "ESC [ p1 ; p2 ... m" from a list of parameters.
struct SgrBuilder {
  char text[96];
  size_t length = 2;
  int count = 0;
  SgrBuilder() { std::memcpy(text, "\x1b[", 2); }
  void add(const char* p, size_t n) {
    if (count++ > 0) text[length++] = ';';
    std::memcpy(text + length, p, n);
    length += n;
  }
  void add(const char* p) { add(p, std::strlen(p)); }
  size_t finish(char* out) {
    if (count == 0) return 0;
    text[length++] = 'm';
    std::memcpy(out, text, length);
    return length;
  }
};

void add_colours(SgrBuilder& sgr, const Pen* from, const Pen& to, ColourDepth depth) {
  if (depth == ColourDepth::Mono) return;
  char p[24];
  if (!from || from->fg != to.fg) sgr.add(p, colour_parameter(to.fg, false, depth, p));
  if (!from || from->bg != to.bg) sgr.add(p, colour_parameter(to.bg, true, depth, p));
}

}  // namespace

namespace {

constexpr uint8_t nearest_entry(Rgb c) {
  int best = 16, best_distance = distance(c, palette_rgb(16));
  for (int i = 17; i < 256; ++i) {
    int d = distance(c, palette_rgb(i));
    if (d < best_distance) best = i, best_distance = d;
  }
  return static_cast<uint8_t>(best);
}

// The 16 text colours' entries, worked out by the compiler: every start
// in 256 colours needs them.
struct NearestEntries {
  uint8_t entry[16] = {};
  constexpr NearestEntries() {
    for (int i = 0; i < 16; ++i) entry[i] = nearest_entry(kTextColourRgb[i]);
  }
};
constexpr NearestEntries kNearest;

}  // namespace

uint8_t nearest_palette_entry(Rgb c) { return nearest_entry(c); }

Pen pen_for_attribute(uint8_t attr, ColourDepth depth, bool blink, bool mono_adapter) {
  Pen pen;
  bool underline = false;
  if (mono_adapter) attr = mono_as_colour(attr, underline);
  if (underline) pen.flags |= kPenUnderline;
  int fg = attr & 0x0F, bg = attr >> 4;
  if (blink && (bg & 8)) {
    pen.flags |= kPenBlink;
    bg &= 7;
  }
  switch (depth) {
    case ColourDepth::Direct: {
      Rgb f = kTextColourRgb[fg], b = kTextColourRgb[bg];
      pen.fg = static_cast<uint32_t>(f.r << 16 | f.g << 8 | f.b);
      pen.bg = static_cast<uint32_t>(b.r << 16 | b.g << 8 | b.b);
      break;
    }
    case ColourDepth::Palette256:
      pen.fg = kNearest.entry[fg];
      pen.bg = kNearest.entry[bg];
      break;
    case ColourDepth::Basic16:
      pen.fg = kPcToAnsi[fg & 7] + (fg & 8);
      pen.bg = kPcToAnsi[bg & 7] + (bg & 8);
      break;
    case ColourDepth::Basic8:  // bright foreground as bold, bright background as blink
      pen.fg = kPcToAnsi[fg & 7];
      pen.bg = kPcToAnsi[bg & 7];
      if (fg & 8) pen.flags |= kPenBold;
      if (bg & 8) pen.flags |= kPenBlink;
      break;
    case ColourDepth::Mono:
    case ColourDepth::Guess:
      if (bg != 0 && grey_level(bg) > grey_level(fg)) {
        pen.flags |= kPenReverse;
      } else if (fg & 8) {
        pen.flags |= kPenBold;
      }
      break;
  }
  return pen;
}

bool pens_look_same_on_blank(const Pen& a, const Pen& b) {
  constexpr uint8_t kSeenOnBlank = kPenBlink | kPenUnderline | kPenReverse;
  if ((a.flags & kSeenOnBlank) != (b.flags & kSeenOnBlank)) return false;
  if (a.flags & kPenReverse) return a.fg == b.fg;  // a reversed blank shows the foreground
  return a.bg == b.bg;
}

size_t sgr_change(const Pen* from, const Pen& to, ColourDepth depth, char* out) {
  if (from && *from == to) return 0;

  // From a reset: every flag and colour of `to`.
  SgrBuilder reset;
  reset.add("0");
  for (const FlagCodes& f : kFlagCodes)
    if (to.flags & f.flag) reset.add(f.on);
  add_colours(reset, nullptr, to, depth);
  if (!from) return reset.finish(out);

  // From the known state: only what differs.
  SgrBuilder diff;
  for (const FlagCodes& f : kFlagCodes) {
    bool was = from->flags & f.flag, now = to.flags & f.flag;
    if (was && !now) diff.add(f.off);
    if (!was && now) diff.add(f.on);
  }
  add_colours(diff, from, to, depth);
  return diff.length <= reset.length ? diff.finish(out) : reset.finish(out);
}

}  // namespace pc
