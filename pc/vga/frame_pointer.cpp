#include "pc/vga/frame_pointer.h"

#include <cstring>

#include "pc/vga/vga_state.h"

namespace pc {

FramePointer frame_pointer(uint32_t offset) {
  FramePointer p;
  p.frame = vga_state().frame;
  p.offset = offset;
  p.paced = bus_pace_state().paced;
  return p;
}

void fill_frame(FramePointer at, uint8_t value, int32_t count) {
  if (count <= 0 || at.offset >= static_cast<uint32_t>(kFrameBytes)) return;
  uint32_t n = static_cast<uint32_t>(count);
  if (n > kFrameBytes - at.offset) n = kFrameBytes - at.offset;
  std::memset(at.frame + at.offset, value, n);
  if (at.paced) charge_frame_fill(at.offset, n);
}

}  // namespace pc
