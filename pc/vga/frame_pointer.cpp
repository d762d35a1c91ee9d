#include "pc/vga/frame_pointer.h"

#include <cstring>

#include "pc/vga/bus_pace.h"
#include "pc/vga/frame_geometry.h"
#include "pc/vga/vga_state.h"

namespace pc {

void store_frame_byte(uint32_t offset, uint8_t value) {
  if (offset >= static_cast<uint32_t>(kFrameBytes)) return;
  vga_state().frame[offset] = value;
  charge_frame_store(offset);
}

uint8_t load_frame_byte(uint32_t offset) {
  return offset < static_cast<uint32_t>(kFrameBytes) ? vga_state().frame[offset] : 0;
}

void fill_frame(FramePointer at, uint8_t value, int32_t count) {
  if (count <= 0 || at.offset >= static_cast<uint32_t>(kFrameBytes)) return;
  uint32_t n = static_cast<uint32_t>(count);
  if (n > kFrameBytes - at.offset) n = kFrameBytes - at.offset;
  std::memset(vga_state().frame + at.offset, value, n);
  charge_frame_fill(at.offset, n);
}

}  // namespace pc
