// The text area: one issue line drawn on one screen row, the whole area,
// and the one-row scroll that LineUp and LineDown use.
#pragma once

#include <cstdint>

constexpr uint8_t kLeftMarker = 0xAE;   // "«": the text is scrolled sideways
constexpr uint8_t kRightMarker = 0xAF;  // "»": the line goes on past column 80
constexpr uint8_t kMaxHorizontalOffset = 193;

// Rewrites all 80 cells of row `row` with issue line `n` (blank beyond N),
// with the margin, the highlights and the horizontal offset applied.
void DrawLine(uint16_t n, uint8_t row);

// Rows 2 .. ScreenRows - 1 from TopOffset.
void RedrawPage();

// Moves the text area by one row through the console (so that the terminal
// scrolls instead of repainting): insert opens a blank row 2, delete removes
// row 2 and leaves the last text row blank.
void ScrollTextArea(bool insert);
