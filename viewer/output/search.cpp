/*
 * Walks a range of issue lines and compares each, folded to upper case, with an upper-cased copy
 * of the reader's text. Search obtains the text and settles the range, then RunSearch scans; a hit
 * goes to ShowHit, which moves the page before MarkHit recolours the cells now on the screen. The
 * Finder record carries text, mode, range and resume line from one call to the next, so
 * SearchStartUp has to run before a search.
 */
#include "viewer/output/search.h"

#include <cmath>

#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/host_link.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/line_decoding.h"
#include "viewer/core/page_display.h"
#include "viewer/core/scrolling.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/output/bottom_question.h"
#include "viewer/output/folded_text.h"
#include "viewer/output/prompt_line.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

SearchState* Finder;

namespace {

constexpr uint8_t FailureForeground = 14;  // yellow on black
constexpr uint8_t FailureBackground = 0;
constexpr int FailurePauseMs = 1500;
constexpr int PollEveryLines = 80;
constexpr uint8_t ProgressColumn = 13;
constexpr uint8_t HitRow = 12;

const char* const FailureMessages[2][2] = {
    // [repeated][local]
    {"- Global search unsuccessful -", "- Local search unsuccessful -"},
    {"- Repeat (global) search unsuccessful -", "- Repeat (local) search unsuccessful -"},
};

bool StartsWith(const ShortString& s, const char* prefix) {
  for (int i = 0; prefix[i]; ++i)
    if (i >= s.Length || s[i] != static_cast<uint8_t>(prefix[i])) return false;
  return true;
}

// The new-search dialogue: the text, then global or local. False when the
// reader cancelled (the range is set all the same after the second question).
bool AskForSearch() {
  ShortString result;
  uint8_t key;
  PromptLine(result, Str("Text to find: "), Convert<255>(Finder->SearchText), key);
  Finder->SearchText = Convert<SearchTextCapacity>(result);
  // The extended flag is checked too, because an extended key's scan code can have the same number
  // as Esc.
  bool cancelled = key == KeyEsc && !Keyboard->KeyWasExtended;
  Finder->RepeatOnEnter = !cancelled;
  if (cancelled) {
    DrawBars();
    return false;
  }
  // Reached only when the text was not cancelled, whereas SearchText is stored either way; a
  // repeat therefore folds the text afresh in Search.
  Finder->UpperSearchText = Convert<SearchTextCapacity>(ToUpperText(Convert<255>(Finder->SearchText)));

  ShortString question = Str(" <G>lobal or <L>ocal search? ");
  AppendText(question, Finder->LocalSearch ? "L " : "G ");
  uint8_t answer = AskBottomRowKey(question, "\rGL\x1B");
  // Enter and Esc match neither letter and keep the previous mode, the one the question shows as
  // its default.
  if (answer == 'G') Finder->LocalSearch = false;
  if (answer == 'L') Finder->LocalSearch = true;
  UseNormalAttribute();
  DrawBars();
  if (Finder->LocalSearch) {
    SetSectionRange();
  } else {
    Finder->RangeFirst = 1;
    Finder->RangeLast = Viewer->LineCount;
  }
  return answer != KeyEsc;
}

void ShowProgress(uint32_t line) {
  uint32_t first = Finder->RangeFirst, last = Finder->RangeLast;
  double share = (static_cast<double>(line) - first) / (static_cast<double>(last) - first + 1) * 100.0;
  long percent = std::lround(share);  // halves away from zero
  ShortString text = NumberText(static_cast<uint32_t>(percent < 0 ? 0 : percent), 3);
  Append(text, '%');
  PutText(ProgressColumn, Viewer->ScreenRows, Viewer->PromptAttr, text);
  pc::present_if_due();
}

// Re-colours the found characters where DrawLine shows them. `text` is the
// hit line's text without codes, `position` the 1-based hit.
void MarkHit(uint16_t line, const ShortString& text, bool runLength, int position) {
  // Characters at the start of the text that take no screen column; a run-length line has none and
  // also gets no margin.
  int hidden = 0;
  if (!runLength) {
    if (StartsWith(text, "-C-")) hidden = 3;
    hidden += LinkPrefixLength(text);
  }
  int firstColumn = runLength ? 1 : Viewer->MarginString.Length + 1;
  uint8_t row = static_cast<uint8_t>(line - Viewer->TopOffset + 1);
  int pageMarks = 0;  // "~" takes no column on the screen
  int end = position - 1 + Finder->SearchText.Length;
  // Starts at the first visible character, not at the hit, because page marks to the left of the
  // hit also shift its column.
  for (int i = hidden; i < end && i < text.Length; ++i) {
    if (text[i] == kPageBreakMark) {
      ++pageMarks;
      continue;
    }
    if (i < position - 1) continue;
    // With a margin of 4, nothing hidden, no marks and no sideways scroll, a hit at position 10
    // has i = 9 and lands in column 5 + 9 = 14.
    int column = firstColumn + (i - hidden) - pageMarks - Viewer->HorizontalOffset;
    if (column < 1 || column > 80 || (column == 1 && Viewer->HorizontalOffset > 0)) continue;
    uint8_t col = static_cast<uint8_t>(column);
    ShortString cell;
    // The character is read back from the screen so that only its attribute changes; the page must
    // already be drawn at the new place.
    Append(cell, ReadChar(col, row));
    PutText(col, row, Viewer->MarkAttr, cell);
  }
}

void ShowHit(uint16_t line, const ShortString& text, bool runLength, int position) {
  Finder->ResumeLine = static_cast<uint16_t>(line + 1);
  Viewer->CurrentLine = line + 1 > HitRow - 1 ? static_cast<uint16_t>(line - (HitRow - 2)) : 1;
  Viewer->TopOffset = static_cast<uint16_t>(Viewer->CurrentLine - 1);
  RedrawPage();
  MarkHit(line, text, runLength, position);
}

// Looks through the range; true with the page moved and the hit marked,
// false when nothing was found. `abandoned` tells an Esc from a miss.
bool RunSearch(bool repeat, bool& abandoned) {
  abandoned = false;
  ShortString searching = Str(" Searching (    ) ");
  PutText(1, Viewer->ScreenRows, Viewer->PromptAttr, searching);
  // A repeat goes on from ResumeLine. A miss does not change that field, so the next repeat starts
  // from the same line again.
  uint32_t start = repeat ? Finder->ResumeLine : (Finder->LocalSearch ? Finder->RangeFirst : 1);
  if (start == 0) start = Finder->RangeFirst;  // a repeat before any hit
  if (start == 0) start = 1;
  for (uint32_t line = start; line <= Finder->RangeLast; ++line) {
    // Esc and the percentage are handled at multiples of 80 only, and not on the very first line
    // of a repeat.
    if (line % PollEveryLines == 0 && !(repeat && line == start)) {
      if (EscWaiting()) {
        abandoned = true;
        return false;
      }
      ShowProgress(line);
    }
    int position = FindInFolded(FoldedLineText(static_cast<int>(line)), Finder->UpperSearchText.Chars,
                                Finder->UpperSearchText.Length);
    if (position > 0) {
      bool runLength = false;
      // The unfolded text is fetched only for a hit. MarkHit applies the folded position to it, so
      // both forms must keep characters at the same index.
      ShortString text = GetLineText(static_cast<int>(line), false, runLength);
      ShowHit(static_cast<uint16_t>(line), text, runLength, position);
      return true;
    }
  }
  return false;
}

}  // namespace

void SearchStartUp() { Finder = pc::dos::new_record<SearchState>(); }

// Compares the first character before the rest. "VELLUM" in "See Vellum" matches at index 4 and
// returns 5. An empty or overlong search text returns 0 without reading the line.
int FindFolded(const ShortString& line, const SearchString& upperText) {
  int n = upperText.Length;
  if (n == 0 || n > line.Length) return 0;
  const uint8_t first = upperText[0];
  const uint8_t* s = line.Chars;
  for (int i = 0, last = line.Length - n; i <= last; ++i) {
    if (Fold.Upper[s[i]] != first) continue;
    int k = 1;
    while (k < n && Fold.Upper[s[i + k]] == upperText[k]) ++k;
    if (k == n) return i + 1;
  }
  return 0;
}

void SetSectionRange() {
  Finder->RangeFirst = SectionFirstLine();
  Finder->RangeLast = SectionLastLine();
}

// Picks the message by RepeatFlag and LocalSearch, so it must run before Search clears RepeatFlag.
void ReportSearchFailure() {
  ClearStatusRow();
  const char* message = FailureMessages[Finder->RepeatFlag ? 1 : 0][Finder->LocalSearch ? 1 : 0];
  PutCentred(1, 80, Viewer->ScreenRows, FailureForeground, FailureBackground, Str(message));
}

void Search(bool repeat) {
  if (repeat) {
    if (Finder->SearchText.Length == 0) return;
    Finder->UpperSearchText = Convert<SearchTextCapacity>(ToUpperText(Convert<255>(Finder->SearchText)));
  } else if (!AskForSearch()) {
    return;
  }
  // A RangeFirst of 0 means that no range is set. The global case below stores that 0 on purpose,
  // and the next test then fills in the whole issue with the current line count.
  if (Finder->RangeFirst != 0 && Finder->Binding != IssueBinding()) {
    // The issue was replaced (a watch's new build): the range, of the lines
    // as they are now.
    if (Finder->LocalSearch) SetSectionRange();
    else Finder->RangeFirst = 0;
  }
  Finder->Binding = IssueBinding();
  if (Finder->RangeFirst == 0) {  // no range chosen yet: the whole issue
    Finder->RangeFirst = 1;
    Finder->RangeLast = Viewer->LineCount;
  }
  Finder->RepeatFlag = repeat;
  bool abandoned = false;
  bool found = RunSearch(repeat, abandoned);
  if (abandoned) {
    DrawBars();
    RedrawPage();
  } else {
    if (!found) {
      ReportSearchFailure();
      // Holds the message on the bottom row before DrawBars draws over it.
      pc::crt::delay(FailurePauseMs);
    }
    DrawBars();
  }
  Finder->RepeatFlag = false;
}
