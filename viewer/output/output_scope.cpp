/*
 * Turns a one-key answer into the line range in Finder that saving and printing read, and shows
 * errors that hold the bottom row until Esc. LastPromptKey carries the outcome, so callers test
 * PromptCancelled before using the range.
 */
#include "viewer/output/output_scope.h"

#include "pc/crt/crt.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/output/bottom_question.h"
#include "viewer/output/prompt_line.h"
#include "viewer/output/search.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"

void ChooseOutputScope() {
  uint8_t rows = Viewer->ScreenRows;
  PutText(1, rows, Viewer->PromptAttr, RepeatChar(80, ' '));
  uint8_t key =
      AskBottomRowKey(Str(" <W>hole manuscript, <S>ection only, or s<C>reen only ? (or Esc) S "), "\rCSW\x1B");
  if (key == KeyEsc) {
    Prompt->LastPromptKey = KeyEsc;
  } else {
    Prompt->LastPromptKey = 0;
    // Enter takes the offered S; without sections both Enter and S fall back to the whole issue.
    if (key == '\r' || (key == 'S' && SectionCount() == 0)) key = SectionCount() == 0 ? 'W' : 'S';
    if (key == 'W') {
      Finder->RangeFirst = 1;
      Finder->RangeLast = Viewer->LineCount;
    } else if (key == 'S') {
      SetSectionRange();
    } else {
      // The page shows ScreenRows - 2 lines: TopOffset 10 on 25 rows gives 11 to 33, cut at
      // LineCount. The 32-bit sum cannot wrap before that comparison.
      uint32_t last = static_cast<uint32_t>(Viewer->TopOffset) + Viewer->ScreenRows - 2;
      Finder->RangeFirst = static_cast<uint16_t>(Viewer->TopOffset + 1);
      Finder->RangeLast = static_cast<uint16_t>(last < Viewer->LineCount ? last : Viewer->LineCount);
    }
  }
  UseNormalAttribute();
  DrawBars();
}

void ShowErrorAndWaitEsc(const ShortString& message) {
  ShortString text = Str("  ");
  AppendString(text, Left(message, 80));
  AppendText(text, ".  Press Esc.  ");
  ClearPromptRow(Viewer->PromptAttr);
  PutText(1, Viewer->ScreenRows, Viewer->PromptAttr, text);
  for (;;) {
    uint8_t key = WaitKey();
    if (key == KeyEsc && !Keyboard->KeyWasExtended) break;
  }
  DrawBars();
}
