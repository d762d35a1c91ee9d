// The viewer's spine: start-up, the main key loop and the ways out.
#pragma once

#include <cstdint>

// StartUp, MainLoop, RestoreDosScreen.
void RunViewer();

// Prepares the screen and the viewer state and shows the first screen
// (the section menu when the issue has two or more entries).
void StartUp();

// Reads and dispatches keys until an ordinary Q.
void MainLoop();

// One key of the main loop, as read (before upper-casing); false after Q.
bool HandleKey(uint8_t key, bool extended);

// "Quit? (Y/N)" on the bottom row; ends the program on Y or Enter.
void QuitPrompt();
// The prompt drawn with the cursor on its preset answer.
void ShowQuitPrompt();
