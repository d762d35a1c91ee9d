#include "viewer/core/writing.h"

#include "pc/crt/crt.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

void WriteCentred(uint8_t left, uint8_t right, uint8_t row, uint8_t attr, const ShortString& text) {
  int width = right - left + 1;
  int column = text.Length < width ? left + (width - text.Length) / 2 : left;
  PutText(static_cast<uint8_t>(column), row, attr, text);
}

void WriteAtCursor(const ShortString& text) {
  uint8_t column = CursorCol();
  uint8_t row = CursorRow();
  PutText(column, row, pc::crt::text_attr(), text);
  CursorTo(static_cast<uint8_t>(column + text.Length), row);
}

void ClearStatusRow() { ClearPromptRow(Viewer->NormalAttr); }

void ClearPromptRow(uint8_t attr) { PutText(1, Viewer->ScreenRows, attr, FillString(' ', pc::kTextColumns)); }

ShortString NumberText(uint32_t number, uint8_t width) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  ShortString s;
  AppendRepeated(s, ' ', width - count);
  while (count > 0) Append(s, static_cast<uint8_t>(digits[--count]));
  return s;
}
