// Mode 13h in an SDL2 window: the frame through the colour registers at
// every retrace, 320 x 200 shown as 4:3 (320 x 240 logical, nearest
// scaling), resizable, HiDPI aware, Alt-Enter for desktop full screen. Keys
// of the window go into the keyboard buffer; closing the window is a key
// (Esc). Waits sleep in SDL's event wait, never spin.
#pragma once

#include <string>

#include "pc/host/host.h"

namespace pc {

// The window host, or nullptr (with the reason in `error`) when SDL cannot
// open a window here or the build has no SDL. `program` gives the window
// its title.
Host* make_sdl_host(const std::string& program, std::string* error);

// Frames shown by the current process's SDL host (0 when there is none).
unsigned long sdl_frames_shown();

}  // namespace pc
