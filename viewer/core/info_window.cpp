/*
 * Shows the issue's info lines in a framed window at a fixed place, coloured by the kind of
 * display and not by the current scheme. ShowInfo wraps OpenInfoWindow with the wait, the closing
 * and the return to the normal text attribute.
 */
#include "viewer/core/info_window.h"

#include "pc/crt/crt.h"
#include "viewer/core/colours.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kLeft = 8, kTop = 6, kRight = 72, kBottom = 20;
constexpr uint8_t kTextLeft = 10, kTextRight = 70;
constexpr uint8_t kFirstTextRow = kTop + 2;

struct InfoColours {
  uint8_t Foreground, Background;
};
constexpr InfoColours kColourInfo{15, 1};  // white on blue
constexpr InfoColours kMonoInfo{7, 0};     // light grey on black

}  // namespace

bool OpenInfoWindow() {
  InfoColours colours = IsColourScreen() ? kColourInfo : kMonoInfo;
  if (!OpenWindow(kLeft, kTop, kRight, kBottom, colours.Foreground, colours.Background, FrameSingle))
    return false;
  pc::crt::set_text_attr(MakeAttr(colours.Foreground, colours.Background));
  int lines = InfoLineCount();
  // The count is a byte from the issue, so it is held to the maximum before it numbers lines and
  // rows.
  if (lines > kMaxInfoLines) lines = kMaxInfoLines;
  for (int i = 1; i <= lines; ++i) {
    ShortString text;
    AppendString(text, InfoLine(i));
    PutCentred(kTextLeft, kTextRight, static_cast<uint8_t>(kFirstTextRow + i - 1), colours.Foreground,
               colours.Background, text);
  }
  return true;
}

void ShowInfo() {
  if (!OpenInfoWindow()) return;
  WaitKey();
  CloseWindow();
  UseNormalAttribute();
}
