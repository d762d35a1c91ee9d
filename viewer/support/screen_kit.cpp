/*
 * Draws characters, colours, rectangles and frames straight into text video memory. The writing
 * routines work out the offset of the first cell, then step two bytes a cell, one for the
 * character and one for the attribute. Rectangles and frames are built from strings and runs, row
 * by row. ScreenKitStartUp has to run before drawing that depends on Kit, because it allocates
 * that record and DetectScreen then stores the video segment and the snow setting in it.
 */
#include "viewer/support/screen_kit.h"

#include "pc/bios/video_bios.h"
#include "pc/dos/memory_block.h"
#include "pc/regs.h"
#include "viewer/support/cell_access.h"
#include "viewer/support/fatal.h"

namespace {

constexpr uint8_t Blank = 0x20;
constexpr int MaxColumns = 80;

// The six characters of a frame kind.
struct FrameChars {
  uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Across, Down;
};

constexpr FrameChars FrameKinds[] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // blank
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single line
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},  // double line
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // single across, double down
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // double across, single down
};

// Kinds 0 to 4 pick a row of the table. Any other value is cut to its low byte and used for all
// six pieces, so 0x2A frames with asterisks.
FrameChars FrameCharsOf(uint16_t kind) {
  if (kind < sizeof FrameKinds / sizeof FrameKinds[0]) return FrameKinds[kind];
  uint8_t v = static_cast<uint8_t>(kind);
  return {v, v, v, v, v, v};
}

ShortString OneChar(uint8_t ch) {
  ShortString s;
  Append(s, ch);
  return s;
}

}  // namespace

void ScreenKitStartUp() {
  Kit = pc::dos::new_record<ScreenKitState>();
  if (!Kit) FatalOutOfMemory();
  DetectScreen();
}

bool IsColourScreen() { return Kit->ScreenSeg == ColourScreenSeg; }

// AL goes in as 0, so a BIOS that ignores the call cannot seem to give the 1Ch answer.
bool VideoStateQueryAnswers() {
  pc::Regs r;
  r.ah = 0x1C, r.al = 0x00, r.set_cx(7);
  pc::int10(r);
  return r.al == 0x1C;
}

// AL = 0 with this function asks for CPU access to video memory to be enabled, so the query also
// leaves it enabled.
bool CpuAccessQueryAnswers() {
  pc::Regs r;
  r.ah = 0x12, r.al = 0x00, r.bl = 0x32;
  pc::int10(r);
  return r.al == 0x12;
}

bool EgaInfoQueryAnswers() {
  pc::Regs r;
  // An EGA BIOS returns its own values in CX; finding FFFFh still there means nobody answered.
  r.ah = 0x12, r.bl = 0x10, r.set_cx(0xFFFF);
  pc::int10(r);
  return r.cx() != 0xFFFF;
}

bool HasEgaOrVga() { return VideoStateQueryAnswers() || CpuAccessQueryAnswers() || EgaInfoQueryAnswers(); }

uint8_t VideoMode() {
  pc::Regs r;
  r.ah = 0x0F;
  pc::int10(r);
  return r.al;
}

void DetectScreen() {
  if (VideoMode() == 7) {
    Kit->ScreenSeg = MonoScreenSeg;
    Kit->SnowCheck = false;
  } else {
    Kit->ScreenSeg = ColourScreenSeg;
    // Snow comes from the CPU and a CGA sharing video memory, so the check stays on only when no
    // EGA or VGA query is answered.
    Kit->SnowCheck = !HasEgaOrVga();
  }
}

// Foreground 15 on background 1 gives 0x1F. A foreground above 15 spills into the background bits.
uint8_t MakeAttr(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(background * 16 | foreground);
}

ShortString RepeatChar(uint8_t count, uint8_t ch) {
  // Too large a count falls to 1, not to 80, so callers wanting a full row must clip first.
  if (count > MaxColumns) count = 1;
  return FillString(ch, count);
}

ShortString FillString(uint8_t ch, uint8_t count) {
  ShortString s;
  AppendRepeated(s, ch, count);
  return s;
}

void PutText(uint8_t column, uint8_t row, uint8_t attr, const ShortString& s) {
  uint16_t offset = CellOffset(column, row);
  for (int i = 0; i < s.Length; ++i, offset += 2) WriteCellWord(offset, s[i], attr);
}

void PutChars(uint8_t column, uint8_t row, const ShortString& s) {
  uint16_t offset = CellOffset(column, row);
  for (int i = 0; i < s.Length; ++i, offset += 2) WriteCellChar(offset, s[i]);
}

void PaintRun(uint8_t column, uint8_t row, uint8_t attr, uint16_t count) {
  uint16_t offset = CellOffset(column, row);
  for (uint32_t i = 0; i < count; ++i, offset += 2) WriteCellAttr(offset, attr);
}

void PaintArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background) {
  uint8_t attr = MakeAttr(foreground, background);
  // The counter is an int so that y2 = 255 still ends the loop; a byte would wrap to 0.
  for (int y = y1; y <= y2; ++y)
    PaintRun(x1, static_cast<uint8_t>(y), attr, static_cast<uint16_t>(x2 - x1 + 1));
}

void ClearArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background) {
  // Must come before RepeatChar: columns 1 to 100 would ask for 100 blanks and get one, while
  // clipped to 80 they get all 80.
  if (x2 > MaxColumns) x2 = MaxColumns;
  uint8_t attr = MakeAttr(foreground, background);
  ShortString blanks = RepeatChar(static_cast<uint8_t>(x2 - x1 + 1), Blank);
  for (uint32_t y = y1; y <= y2; ++y) PutText(static_cast<uint8_t>(x1), static_cast<uint8_t>(y), attr, blanks);
}

void DrawFrame(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
               uint16_t frameKind) {
  const FrameChars f = FrameCharsOf(frameKind);
  const uint8_t attr = MakeAttr(foreground, background);
  const uint8_t left = static_cast<uint8_t>(x1), right = static_cast<uint8_t>(x2);
  const uint8_t top = static_cast<uint8_t>(y1), bottom = static_cast<uint8_t>(y2);
  // The edge fills only the columns between the corners: x1 = 1 and x2 = 80 give 78 characters.
  const ShortString across = RepeatChar(static_cast<uint8_t>(x2 - x1 - 1), f.Across);
  const ShortString down = OneChar(f.Down);

  PutText(left, top, attr, OneChar(f.TopLeft));
  PutText(static_cast<uint8_t>(left + 1), top, attr, across);
  PutText(right, top, attr, OneChar(f.TopRight));
  // Rows strictly between the edges: y1 = 5, y2 = 8 draws sides on 6 and 7. Writing the test as y
  // + 1 avoids an unsigned underflow when y2 is 0.
  for (uint32_t y = y1 + 1u; y + 1 <= y2; ++y) {
    PutText(left, static_cast<uint8_t>(y), attr, down);
    PutText(right, static_cast<uint8_t>(y), attr, down);
  }
  PutText(left, bottom, attr, OneChar(f.BottomLeft));
  PutText(static_cast<uint8_t>(left + 1), bottom, attr, across);
  PutText(right, bottom, attr, OneChar(f.BottomRight));
}

void FramedArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
                uint16_t frameKind) {
  // Clearing comes first, or the blanks would wipe the frame. With x1 = 10 and x2 = 30 the sides
  // stand on 11 and 29, leaving a blank column outside each.
  ClearArea(x1, y1, x2, y2, foreground, background);
  DrawFrame(static_cast<uint16_t>(x1 + 1), y1, static_cast<uint16_t>(x2 - 1), y2, foreground, background,
            frameKind);
}

void PutColoured(uint8_t column, uint8_t row, uint8_t foreground, uint8_t background, const ShortString& s) {
  PutText(column, row, MakeAttr(foreground, background), Left(s, MaxColumns));
}

void PutCentred(uint8_t x1, uint8_t x2, uint8_t row, uint8_t foreground, uint8_t background,
                const ShortString& s) {
  const ShortString cut = Left(s, MaxColumns);
  const int width = x2 - x1 + 1;
  int column = x1;
  // For 11 characters between columns 1 and 80, (80 - 11) / 2 = 34 puts the start on column 35. A
  // text as wide as the space or wider starts at x1 and may run past x2.
  if (cut.Length < width) column = x1 + (width - cut.Length) / 2;
  PutColoured(static_cast<uint8_t>(column), row, foreground, background, cut);
}
