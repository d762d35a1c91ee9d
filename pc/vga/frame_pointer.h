// A pointer into the mode-13h frame as a program holds it: it reads and
// writes bytes like a plain pointer, and every store it makes goes over the
// modelled bus of a period card and takes its time (pc/vga/bus_pace.h).
// Reads cost nothing. A store off the frame writes nothing and a read off
// it gives 0: the memory beyond the frame is not ours.
#pragma once

#include <cstdint>

namespace pc {

// The byte at `offset` from A000:0000.
void store_frame_byte(uint32_t offset, uint8_t value);
uint8_t load_frame_byte(uint32_t offset);

// One byte of the frame, as `*p` or `p[i]` gives it.
class FrameByte {
 public:
  explicit FrameByte(uint32_t offset) : offset_(offset) {}
  FrameByte& operator=(uint8_t value) {
    store_frame_byte(offset_, value);
    return *this;
  }
  FrameByte& operator=(const FrameByte& other) { return *this = static_cast<uint8_t>(other); }
  operator uint8_t() const { return load_frame_byte(offset_); }

 private:
  uint32_t offset_;
};

struct FramePointer {
  uint32_t offset = 0;  // from A000:0000

  FrameByte operator*() const { return FrameByte(offset); }
  FrameByte operator[](int32_t i) const { return FrameByte(offset + static_cast<uint32_t>(i)); }
  FramePointer& operator++() {
    ++offset;
    return *this;
  }
  FramePointer operator++(int) {
    FramePointer before = *this;
    ++offset;
    return before;
  }
  FramePointer& operator+=(int32_t n) {
    offset += static_cast<uint32_t>(n);
    return *this;
  }
  friend FramePointer operator+(FramePointer p, int32_t n) { return p += n; }
  friend bool operator==(FramePointer a, FramePointer b) { return a.offset == b.offset; }
};

// `count` bytes of `value` from `at` on, as consecutive stores (the memset
// of a program), kept to the frame.
void fill_frame(FramePointer at, uint8_t value, int32_t count);

}  // namespace pc
