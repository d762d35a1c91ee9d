// The PNG writer as a module of its own (vellum-png.so, pc/modules.h),
// loaded at the first picture saved, so that a program that saves none
// never maps libpng and zlib. It takes nothing from the program.
#pragma once

#include <cstdint>

namespace pc {

constexpr const char* kPngModule = "vellum-png.so";
constexpr const char* kPngModuleEntry = "vellum_write_rgb_png";

// The module's entry: writes `width` x `height` pixels of 0xRRGGBB as a
// PNG; false when the file cannot be written, and then no file is left.
using WriteRgbPng = bool (*)(const char* path, int width, int height, const uint32_t* rgb);

}  // namespace pc
