#include "pc/vga/frame_png.h"

#include <vector>

#include "pc/modules.h"
#include "pc/vga/png_module.h"

namespace pc {

bool write_rgb_png(const std::string& path, int width, int height, const uint32_t* rgb, std::string* error) {
  static WriteRgbPng write = nullptr;
  if (!write) {
    std::string why;
    write = reinterpret_cast<WriteRgbPng>(module_entry(kPngModule, kPngModuleEntry, &why));
    if (!write) {
      if (error) *error = "no PNG writer: " + why;
      return false;
    }
  }
  return write(path.c_str(), width, height, rgb);
}

bool write_frame_png(const std::string& path, std::string* error) {
  std::vector<uint32_t> rgb(kFrameWidth * kFrameHeight);
  if (!frame_rgb(rgb.data())) return false;
  return write_rgb_png(path, kFrameWidth, kFrameHeight, rgb.data(), error);
}

}  // namespace pc
