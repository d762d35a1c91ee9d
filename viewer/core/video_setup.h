// The video set-up of the viewer and the hand-back of the screen to DOS.
#pragma once

#include <cstdint>

// Text mode, ScreenRows from the BIOS, the adapter class with blinking
// off, the cursor hidden. At start-up and after a child program has run.
void SetupVideo();

// AdapterClass from the screen kit's detection, then BlinkOff for it.
void DetectAdapter();

// Blinking on, the normal cursor, the start-up attribute and a cleared
// screen: before a child program runs and when the viewer ends.
void RestoreDosScreen();

// Ctrl-C: the screen given back as when the reader quits, and the program
// ends at once with exit status 130, as after an interrupt.
[[noreturn]] void QuitAtOnce();

// ScreenRows for the BIOS rows byte (rows - 1): 24, 42 and 49 map to 25, 43
// and 50; other values are taken as they are, with 25 for anything below 3.
uint8_t RowsFromBiosByte(uint8_t rowsMinusOne);
