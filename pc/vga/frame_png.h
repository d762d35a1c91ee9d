// Pictures as PNG files: the mode-13h picture seen through the colour
// registers, and any picture of 0xRRGGBB pixels (the text screen).
#pragma once

#include <cstdint>
#include <string>

#include "pc/vga/frame_rgb.h"

namespace pc {

// Writes the picture of mode 13h (the live frame, or the last one shown
// before the program left mode 13h) as a 320 x 200 RGB PNG. False when the
// program never was in mode 13h or the file cannot be written; a file that
// is not finished is removed.
bool write_frame_png(const std::string& path, std::string* error = nullptr);

// Writes `width` x `height` pixels of 0xRRGGBB as an RGB PNG; false when
// the file cannot be written, and then no file is left. The encoder is a
// module (pc/vga/png_module.h) loaded at the first picture; when it cannot
// be loaded, `error` says why (else errno does).
bool write_rgb_png(const std::string& path, int width, int height, const uint32_t* rgb,
                   std::string* error = nullptr);

}  // namespace pc
