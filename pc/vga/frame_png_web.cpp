// The web page writes no PNG files: its pictures are the canvas.
#include <cerrno>

#include "pc/vga/frame_png.h"

namespace pc {

bool write_frame_png(const std::string&, std::string*) {
  errno = ENOSYS;
  return false;
}

bool write_rgb_png(const std::string&, int, int, const uint32_t*, std::string*) {
  errno = ENOSYS;
  return false;
}

}  // namespace pc
