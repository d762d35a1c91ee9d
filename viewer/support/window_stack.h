// The window support unit: rectangles of cells saved and restored, the stack
// of pop-up windows (each remembers what it covered and the cursor), and the
// hardware cursor through the BIOS.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int MaxWindows = 10;

// What one open window covers: the cells under it and the cursor at opening.
struct SavedWindow {
  uint8_t* Cells;  // (X2-X1+1)*(Y2-Y1+1) cells of (character, attribute), row by row
  uint8_t X1, Y1, X2, Y2;
  uint8_t CursorColumn, CursorRow;     // 1-based absolute screen position
  uint8_t CursorFirst, CursorLast;     // scan lines, low four bits
};

struct WindowStackState {
  uint8_t WindowCount;                 // 0..MaxWindows
  SavedWindow* Windows[MaxWindows];    // filled from the bottom; the top is the newest
  uint8_t NormalCursorTop;             // 12 on a monochrome screen, 6 otherwise
};

extern WindowStackState* WindowStack;

// Start-up of the unit (once, after ScreenKitStartUp): an empty stack.
void WindowStackStartUp();

// Cells of the rectangle, row by row, to and from `buffer`.
void SaveCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer);
void RestoreCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer);
// PaintArea of the rectangle, then every cell's character set to `ch`.
void FillArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background,
              uint8_t ch);
void ReadCell(uint8_t column, uint8_t row, uint8_t& attr, uint8_t& ch);
uint8_t ReadChar(uint8_t column, uint8_t row);

// The console layer's cursor, relative to its window.
void CursorTo(uint8_t column, uint8_t row);
uint8_t CursorCol();
uint8_t CursorRow();

// The hardware cursor of the active page, through the BIOS.
void GetCursor(uint8_t& column, uint8_t& row, uint8_t& firstLine, uint8_t& lastLine);
void PlaceCursor(uint8_t column, uint8_t row);
void SetCursorLines(uint8_t firstLine, uint8_t lastLine);
void CursorNormal();
void CursorHidden();

// Saves the rectangle and the cursor on the stack, then FramedArea on it.
// With MaxWindows already open it does nothing and returns false. Running
// out of memory for the saved cells ends the program with a message.
bool OpenWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
                uint16_t frameKind);
// Puts back what the newest window covered and the cursor; nothing when none is open.
void CloseWindow();
