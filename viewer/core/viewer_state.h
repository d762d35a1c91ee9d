// The viewer's own run-time state: the page position, the screen set-up, the
// colour scheme's attributes and the main loop's last key. One record in the
// conventional memory block (it is swapped out and back with the rest of the
// block while a child program runs), reached through one pointer.
#pragma once

#include <cstdint>

#include "viewer/support/short_string.h"

constexpr int kMaxMarginColumns = 80;

struct ViewerState {
  // Page display and scrolling.
  uint16_t TopOffset;         // issue lines above the text area
  uint16_t CurrentLine;       // reference line of the current section; TopOffset + 1
  uint8_t HorizontalOffset;   // columns the text is moved to the left, 0..193
  uint16_t LineCount;         // N of the issue
  FixedString<kMaxMarginColumns> MarginString;  // the left-margin blanks

  // Video set-up.
  uint8_t ScreenRows;    // rows of the text screen
  uint8_t AdapterClass;  // 1 monochrome, 2 CGA, 3 EGA or VGA (blink_switch.h)

  // A message in the status bar's place (bars.h), and the key count when
  // it was shown.
  bool StatusMessageShown;
  uint32_t StatusMessageKeys;
  // A message that stands on the bottom row through every key until it is
  // taken away (bars.h); empty when there is none.
  FixedString<80> StandingMessage;

  // Attributes of the colour scheme, and the others the viewer writes in.
  uint8_t NormalAttr;
  uint8_t Highlight1Attr;
  uint8_t Highlight2Attr;
  uint8_t Highlight3Attr;
  uint8_t StatusAttr;   // title bar and status bar
  uint8_t PromptAttr;   // bottom-row prompts of the commands
  uint8_t StartupAttr;  // console attribute when the program started
  uint8_t MarkAttr;     // colour of found text

  // Section menu.
  uint8_t MenuSelection;  // highlighted menu entry, 1..M; kept between openings

  // Main loop.
  uint8_t Key;          // the last key read, upper-cased
  bool KeyExtended;     // ... and whether it was a scan code

  // The command line, as far as the viewer looks at it (copied at entry).
  uint8_t ArgumentCount;
  ShortString FirstArgument;
};

extern ViewerState* Viewer;

// Start-up of the viewer unit: its record in the memory block, and the
// command line copied into it. Runs after the support units.
void ViewerUnitStartUp(int argc, char** argv);

// The text area: rows 2 .. ScreenRows - 1.
inline uint8_t TextAreaRows() { return static_cast<uint8_t>(Viewer->ScreenRows - 2); }
