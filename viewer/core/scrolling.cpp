/*
 * Turns each move of the reader into new values in the shared Viewer state, then brings the text
 * area in line with them. One-line moves scroll the screen and draw just the row laid open, while
 * paging and sideways moves redraw the whole page. The section functions at the end only read the
 * state.
 */
#include "viewer/core/scrolling.h"

#include "viewer/core/page_display.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"

namespace {

constexpr uint8_t kColumnStepLimit = 185;  // the last offset a step to the right starts from
constexpr uint8_t kEightColumns = 8;

int Rows() { return Viewer->ScreenRows; }
// The text area has Rows() - 2 rows, so this step keeps one line of overlap: on 25 rows, 23 lines
// show and a page moves 22.
int PageStep() { return Rows() - 3; }

void SetTop(int currentLine) {
  Viewer->CurrentLine = static_cast<uint16_t>(currentLine);
  Viewer->TopOffset = static_cast<uint16_t>(currentLine - 1);
}

}  // namespace

void LineUp() {
  if (Viewer->TopOffset == 0) return;
  ScrollTextArea(true);
  SetTop(Viewer->CurrentLine - 1);
  DrawLine(static_cast<uint16_t>(Viewer->TopOffset + 1), 2);
}

void LineDown() {
  if (Viewer->TopOffset + Rows() - 2 >= Viewer->LineCount) return;
  ScrollTextArea(false);
  SetTop(Viewer->CurrentLine + 1);
  DrawLine(static_cast<uint16_t>(Viewer->TopOffset + Rows() - 2), static_cast<uint8_t>(Rows() - 1));
}

void PageDown() {
  if (Viewer->CurrentLine + PageStep() >= Viewer->LineCount) return;
  SetTop(Viewer->CurrentLine + PageStep());
  RedrawPage();
}

void PageUp() {
  if (Viewer->TopOffset == 0) return;
  if (Viewer->CurrentLine < Rows() - 2) SetTop(1);
  else SetTop(Viewer->CurrentLine - PageStep());
  RedrawPage();
}

void GoToStart() {
  SetTop(1);
  RedrawPage();
}

void GoToEnd() {
  if (Rows() - 2 >= Viewer->LineCount) return;
  SetTop(Viewer->LineCount - PageStep());
  RedrawPage();
}

void ColumnLeft() {
  if (Viewer->HorizontalOffset == 0) return;
  --Viewer->HorizontalOffset;
  RedrawPage();
}

void ColumnRight() {
  if (Viewer->HorizontalOffset > kColumnStepLimit) return;
  ++Viewer->HorizontalOffset;
  RedrawPage();
}

void EightLeft() {
  uint8_t& h = Viewer->HorizontalOffset;
  h = h < kEightColumns ? 0 : static_cast<uint8_t>(h - kEightColumns);
  RedrawPage();
}

void EightRight() {
  if (Viewer->HorizontalOffset > kColumnStepLimit) return;
  // The guard lets 185 through at most, so the largest result is 193, which is
  // kMaxHorizontalOffset.
  Viewer->HorizontalOffset = static_cast<uint8_t>(Viewer->HorizontalOffset + kEightColumns);
  RedrawPage();
}

uint16_t SectionFirstLine() {
  int sections = SectionCount();
  uint16_t line = Viewer->CurrentLine;
  if (sections > 0 && line < SectionStart(1)) return SectionStart(1);
  for (int i = 1; i <= sections - 1; ++i)
    if (SectionStart(i) <= line && line < SectionStart(i + 1)) return SectionStart(i);
  return sections > 0 ? SectionStart(sections) : 1;
}

uint16_t SectionLastLine() {
  int sections = SectionCount();
  uint16_t line = Viewer->CurrentLine;
  if (sections > 0 && line < SectionStart(1))
    return sections > 1 ? static_cast<uint16_t>(SectionStart(2) - 1) : Viewer->LineCount;
  for (int i = 1; i <= sections - 1; ++i)
    if (SectionStart(i + 1) > line) return static_cast<uint16_t>(SectionStart(i + 1) - 1);
  return Viewer->LineCount;
}
