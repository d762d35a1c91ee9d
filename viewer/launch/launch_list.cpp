#include "viewer/launch/launch_list.h"

#include "viewer/core/bars.h"
#include "viewer/core/page_display.h"
#include "viewer/core/help_window.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/launch/run_linked_program.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kPromptColourAttr = 0x4E;     // yellow on red
constexpr uint8_t kSelectedColourAttr = 0x30;   // black on cyan
constexpr uint8_t kMonoInverseAttr = 0x70;      // black on light grey

const char kLaunchPrompt[] =
    " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";
static_assert(sizeof kLaunchPrompt - 1 == 80, "the prompt fills the bottom row");

enum class Move : uint8_t { None, Backward, Forward, Choose, Leave };

struct KeyMove {
  bool Extended;
  uint8_t Key;
  Move Action;
};

const KeyMove kLaunchKeys[] = {
    {true, ScanUp, Move::Backward},   {true, ScanLeft, Move::Backward},
    {true, ScanDown, Move::Forward},  {true, ScanRight, Move::Forward},
    {false, KeyEnter, Move::Choose},  {false, 'X', Move::Choose},
    {false, KeyEsc, Move::Leave},
};

// The mouse in the list: the wheel moves the bar, a click on a link's row
// puts the bar there and chooses it.
Move MouseMove(uint16_t& selection) {
  if (!Keyboard->MouseEventRead) return Move::None;
  const pc::MouseEvent& e = Keyboard->Mouse;
  if (e.kind == pc::MouseKind::WheelUp) return Move::Backward;
  if (e.kind == pc::MouseKind::WheelDown) return Move::Forward;
  if (e.row < 2 || e.row > Viewer->ScreenRows - 1) return Move::None;
  uint16_t line = static_cast<uint16_t>(Viewer->TopOffset + e.row - 1);
  if (!IsLinkLine(line)) return Move::None;
  selection = line;
  return Move::Choose;
}

Move MoveFor(uint8_t key, bool extended) {
  if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
  for (const KeyMove& k : kLaunchKeys)
    if (k.Extended == extended && k.Key == key) return k.Action;
  return Move::None;
}

// The lines on the screen: rows 2 .. ScreenRows - 1.
uint16_t FirstVisibleLine() { return static_cast<uint16_t>(Viewer->TopOffset + 1); }
uint16_t LastVisibleLine() { return static_cast<uint16_t>(Viewer->TopOffset + Viewer->ScreenRows - 2); }
uint8_t RowOf(uint16_t line) { return static_cast<uint8_t>(line - Viewer->TopOffset + 1); }

void Highlight(uint16_t line) {
  uint8_t attr = IsColourScreen() ? kSelectedColourAttr : kMonoInverseAttr;
  uint8_t row = RowOf(line);
  for (uint8_t column = 1; column <= 80; ++column) {
    ShortString cell;
    Append(cell, ReadChar(column, row));
    PutText(column, row, attr, cell);
  }
}

// One step of the selection to the next link line, wrapping at the screen's
// edges; the old row loses its highlight.
void MoveSelection(uint16_t& selection, bool forward) {
  const uint16_t first = FirstVisibleLine(), last = LastVisibleLine();
  if (selection > Viewer->TopOffset) DrawLine(selection, RowOf(selection));
  do {
    if (forward)
      selection = selection == last ? first : static_cast<uint16_t>(selection + 1);
    else
      selection = selection == first ? last : static_cast<uint16_t>(selection - 1);
  } while (!IsLinkLine(selection));
  Highlight(selection);
}

void StartLink(uint16_t line) {
  ShortString text = GetLineText(line, true);
  RunLinkedProgram(text);
}

// The launch list: true with `chosen` set when the reader picked a link.
bool PickLink(uint16_t& chosen) {
  PutText(1, Viewer->ScreenRows, IsColourScreen() ? kPromptColourAttr : kMonoInverseAttr, Str(kLaunchPrompt));
  uint16_t selection = static_cast<uint16_t>(FirstVisibleLine() - 1);
  MoveSelection(selection, true);
  for (;;) {
    uint8_t key = WaitKey();
    const bool extended = Keyboard->KeyWasExtended;
    if (IsHelpKey(key, extended)) {
      ShowHelp();
      continue;
    }
    switch (extended && key == ScanMouse ? MouseMove(selection) : MoveFor(key, extended)) {
      case Move::Backward:
        MoveSelection(selection, false);
        break;
      case Move::Forward:
        MoveSelection(selection, true);
        break;
      case Move::Choose:
        chosen = selection;
        return true;
      case Move::Leave:
        return false;
      case Move::None:
        break;
    }
  }
}

}  // namespace

bool IsLinkLine(int n) {
  bool isRunLength = false;
  ShortString text = GetLineText(n, true, isRunLength);
  return !isRunLength && text.Length >= 2 && text[0] == '[' && text[1] == 'X';
}

void ChooseProgram() {
  const uint16_t first = FirstVisibleLine(), last = LastVisibleLine();
  uint8_t links = 0;
  for (uint16_t n = first; n <= last; ++n)
    if (IsLinkLine(n)) ++links;
  if (links == 1) {
    for (uint16_t n = first; n <= last; ++n)
      if (IsLinkLine(n)) {
        StartLink(n);
        break;
      }
  } else if (links > 1) {
    uint16_t chosen = 0;
    if (PickLink(chosen)) StartLink(chosen);
  }
  DrawBars();
  RedrawPage();
}
