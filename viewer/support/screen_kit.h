// The video output unit: direct writes of characters and attributes into the
// text video memory, attribute bytes, rectangles, frames and centred strings,
// and the detection of the screen (monochrome or colour, EGA/VGA or a CGA).
// Video memory is the only picture of the screen; nothing here keeps a copy.
//
// Coordinates are 1-based (columns 1..80, rows 1..screen rows), rectangles
// inclusive, colours given as foreground then background. Nothing checks
// coordinates: callers keep rectangles on the screen. Cells that would fall
// outside the text memory are dropped.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

// Frame kinds of DrawFrame; any other value draws every piece with that character.
constexpr uint16_t FrameBlank = 0;
constexpr uint16_t FrameSingle = 1;
constexpr uint16_t FrameDouble = 2;
constexpr uint16_t FrameSingleAcrossDoubleDown = 3;
constexpr uint16_t FrameDoubleAcrossSingleDown = 4;

// Start-up of the unit (once, after the console layer): DetectScreen.
void ScreenKitStartUp();

bool IsColourScreen();
bool HasEgaOrVga();
// The three BIOS queries behind HasEgaOrVga, each true when it is answered.
bool VideoStateQueryAnswers();   // function 1Ch, sub-function 00h
bool CpuAccessQueryAnswers();    // function 12h, BL = 32h
bool EgaInfoQueryAnswers();      // function 12h, BL = 10h
uint8_t VideoMode();
void DetectScreen();

// (background * 16) | foreground, truncated to 8 bits; neither is masked.
uint8_t MakeAttr(uint8_t foreground, uint8_t background);

// `count` copies of `ch`; 0 gives the empty string, above 80 a single character.
ShortString RepeatChar(uint8_t count, uint8_t ch);
// `count` copies of `ch` (0..255).
ShortString FillString(uint8_t ch, uint8_t count);

// Every character of `s` in `attr`, cell after cell from (column, row),
// running on into the next row past column 80.
void PutText(uint8_t column, uint8_t row, uint8_t attr, const ShortString& s);
// The characters only; the cells keep their attributes.
void PutChars(uint8_t column, uint8_t row, const ShortString& s);
// The attribute of `count` cells from (column, row); the characters stay.
void PaintRun(uint8_t column, uint8_t row, uint8_t attr, uint16_t count);
void PaintArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background);
// Blanks in MakeAttr(foreground, background); x2 is first lowered to 80.
void ClearArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background);
// The outline on the rectangle's edges; the inside is not touched.
void DrawFrame(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
               uint16_t frameKind);
// ClearArea of the rectangle, then the frame with its sides one column inside.
void FramedArea(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
                uint16_t frameKind);
// PutText in MakeAttr(foreground, background) of the first 80 characters.
void PutColoured(uint8_t column, uint8_t row, uint8_t foreground, uint8_t background, const ShortString& s);
// The first 80 characters centred between x1 and x2 (an odd spare column goes right).
void PutCentred(uint8_t x1, uint8_t x2, uint8_t row, uint8_t foreground, uint8_t background,
                const ShortString& s);
