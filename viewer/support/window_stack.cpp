/*
 * Opens framed windows over the text screen and puts back what they covered when they close.
 * OpenWindow saves the cells and the cursor in a heap record, pushes it and draws; CloseWindow
 * pops the newest record, restores from it and frees it, so windows close in reverse order of
 * opening. The cell and cursor helpers serve both and can be called alone. WindowStackStartUp has
 * to run first, and needs Kit already filled in.
 */
#include "viewer/support/window_stack.h"

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/regs.h"
#include "viewer/support/cell_access.h"
#include "viewer/support/fatal.h"
#include "viewer/support/screen_kit.h"

WindowStackState* WindowStack = nullptr;

namespace {

// Two bytes a cell: columns 1 to 80 by rows 1 to 25 take 4000. CloseWindow computes the size again
// for heap_free, so a record's corners must not change while it is open.
uint32_t CellBufferBytes(const SavedWindow& w) {
  int columns = w.X2 - w.X1 + 1, rows = w.Y2 - w.Y1 + 1;
  if (columns < 1 || rows < 1) return 2;  // an inverted rectangle saves nothing; keep a valid buffer
  return static_cast<uint32_t>(columns * rows * 2);
}

// The BIOS calls that read and place the cursor work on a given page, so they ask for the one
// being shown.
uint8_t ActivePage() {
  pc::Regs r;
  r.ah = 0x0F;
  pc::int10(r);
  return r.bh;
}

}  // namespace

void WindowStackStartUp() {
  WindowStack = pc::dos::new_record<WindowStackState>();
  if (!WindowStack) FatalOutOfMemory();
  WindowStack->WindowCount = 0;
  // Only the top line is stored; CursorNormal picks the matching bottom line, making 12 to 13 on
  // monochrome and 6 to 7 on colour.
  WindowStack->NormalCursorTop = Kit->ScreenSeg == MonoScreenSeg ? 12 : 6;
}

// Cells are stored row after row, character then attribute, with no gaps. For columns 10 to 19 the
// third row starts at byte 2 * 10 * 2 = 40. An inverted rectangle copies nothing.
void SaveCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* buffer) {
  const int width = x2 - x1 + 1;
  for (int y = y1; y <= y2; ++y) {
    uint16_t screen = CellOffset(x1, static_cast<uint8_t>(y));
    uint8_t* out = buffer + (y - y1) * width * 2;
    for (int i = 0; i < width; ++i, screen += 2) ReadCellWord(screen, out[i * 2], out[i * 2 + 1]);
  }
}

// Needs the same corners as the save, since the width sets where each row begins in the buffer.
void RestoreCells(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t* buffer) {
  const int width = x2 - x1 + 1;
  for (int y = y1; y <= y2; ++y) {
    uint16_t screen = CellOffset(x1, static_cast<uint8_t>(y));
    const uint8_t* in = buffer + (y - y1) * width * 2;
    for (int i = 0; i < width; ++i, screen += 2) WriteCellWord(screen, in[i * 2], in[i * 2 + 1]);
  }
}

void FillArea(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t foreground, uint8_t background,
              uint8_t ch) {
  PaintArea(x1, y1, x2, y2, foreground, background);
  // RepeatChar gives a single character above 80, so the area may be at most 80 columns wide.
  const ShortString row = RepeatChar(static_cast<uint8_t>(x2 - x1 + 1), ch);
  for (int y = y1; y <= y2; ++y) PutChars(x1, static_cast<uint8_t>(y), row);
}

void ReadCell(uint8_t column, uint8_t row, uint8_t& attr, uint8_t& ch) {
  uint8_t cell[2] = {0, 0};
  SaveCells(column, row, column, row, cell);
  ch = cell[0];
  attr = cell[1];
}

uint8_t ReadChar(uint8_t column, uint8_t row) {
  uint8_t attr, ch;
  ReadCell(column, row, attr, ch);
  return ch;
}

void CursorTo(uint8_t column, uint8_t row) { pc::crt::gotoxy(column, row); }
uint8_t CursorCol() { return static_cast<uint8_t>(pc::crt::wherex()); }
uint8_t CursorRow() { return static_cast<uint8_t>(pc::crt::wherey()); }

void GetCursor(uint8_t& column, uint8_t& row, uint8_t& firstLine, uint8_t& lastLine) {
  pc::Regs r;
  r.ah = 0x03, r.bh = ActivePage();
  pc::int10(r);
  // The BIOS counts from 0 and this unit from 1; PlaceCursor takes the 1 off again.
  column = static_cast<uint8_t>(r.dl + 1);
  row = static_cast<uint8_t>(r.dh + 1);
  firstLine = r.ch & 0x0F;
  lastLine = r.cl & 0x0F;
}

void PlaceCursor(uint8_t column, uint8_t row) {
  pc::Regs r;
  r.ah = 0x02, r.bh = ActivePage();
  r.dh = static_cast<uint8_t>(row - 1), r.dl = static_cast<uint8_t>(column - 1);
  pc::int10(r);
}

void SetCursorLines(uint8_t firstLine, uint8_t lastLine) {
  pc::Regs r;
  r.ah = 0x01, r.ch = firstLine, r.cl = lastLine;
  pc::int10(r);
}

void CursorNormal() {
  SetCursorLines(WindowStack->NormalCursorTop, Kit->ScreenSeg == MonoScreenSeg ? 13 : 7);
}

// A first line after the last one hides the cursor. Both numbers fit the four bits GetCursor
// keeps, so a window opened while it is hidden can restore that state.
void CursorHidden() { SetCursorLines(14, 0); }

bool OpenWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t foreground, uint8_t background,
                uint16_t frameKind) {
  WindowStackState& stack = *WindowStack;
  // Nothing is saved or drawn on refusal, so the caller must not pair it with CloseWindow, which
  // would close the window beneath.
  if (stack.WindowCount >= MaxWindows) return false;

  SavedWindow* w = pc::dos::new_record<SavedWindow>();
  if (!w) FatalOutOfMemory();
  w->X1 = static_cast<uint8_t>(x1), w->Y1 = static_cast<uint8_t>(y1);
  w->X2 = static_cast<uint8_t>(x2), w->Y2 = static_cast<uint8_t>(y2);
  w->Cells = static_cast<uint8_t*>(pc::dos::heap_alloc(CellBufferBytes(*w)));
  if (!w->Cells) FatalOutOfMemory();
  stack.Windows[stack.WindowCount++] = w;

  // Cells have to be saved before FramedArea draws, or closing would bring back the window itself.
  SaveCells(w->X1, w->Y1, w->X2, w->Y2, w->Cells);
  GetCursor(w->CursorColumn, w->CursorRow, w->CursorFirst, w->CursorLast);
  FramedArea(x1, y1, x2, y2, foreground, background, frameKind);
  return true;
}

void CloseWindow() {
  WindowStackState& stack = *WindowStack;
  if (stack.WindowCount == 0) return;
  SavedWindow* w = stack.Windows[stack.WindowCount - 1];
  RestoreCells(w->X1, w->Y1, w->X2, w->Y2, w->Cells);
  PlaceCursor(w->CursorColumn, w->CursorRow);
  SetCursorLines(w->CursorFirst, w->CursorLast);
  // The buffer goes before the record, which holds both its pointer and the corners its size comes
  // from.
  pc::dos::heap_free(w->Cells, CellBufferBytes(*w));
  pc::dos::heap_free(w, sizeof(SavedWindow));
  stack.Windows[--stack.WindowCount] = nullptr;
}
