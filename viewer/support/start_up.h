// The start-up order of the support units, run once by the viewer's program
// entry after the platform (pc::boot) and before the viewer's own start-up:
//   1. the printer channel (LPT1 opened for writing, raw mode) - printing's unit
//   2. ScreenKitStartUp()     (viewer/support/screen_kit.h)
//   3. WindowStackStartUp()   (viewer/support/window_stack.h)
//   4. KeyboardStartUp()      (viewer/support/keyboard.h)
//   then the viewer unit and the swap engine.
#pragma once

// Steps 2 to 4 in order; the program entry opens the printer channel first.
void SupportUnitsStartUp();
