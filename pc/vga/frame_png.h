// The mode-13h picture as a PNG file, seen through the colour registers.
#pragma once

#include <string>

#include "pc/vga/frame_rgb.h"

namespace pc {

// Writes the picture of mode 13h (the live frame, or the last one shown
// before the program left mode 13h) as a 320 x 200 RGB PNG. False when the
// program never was in mode 13h or the file cannot be written; a file that
// is not finished is removed.
bool write_frame_png(const std::string& path);

}  // namespace pc
