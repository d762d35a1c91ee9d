// A pointer into the mode-13h frame as a program holds it: it reads and
// writes bytes like a plain pointer, and every store it makes goes over the
// modelled bus of a period card and takes its time (pc/vga/bus_pace.h).
// Reads cost nothing, and without a pace a store is a plain store. A store
// off the frame writes nothing and a read off it gives 0: the memory beyond
// the frame is not ours.
#pragma once

#include <cstdint>

#include "pc/vga/bus_pace.h"
#include "pc/vga/frame_geometry.h"

namespace pc {

struct FramePointer {
  uint8_t* frame = nullptr;  // the 64,000 bytes at A000h
  uint32_t offset = 0;       // from A000:0000
  bool paced = false;        // stores take the time of the period machine

  class Byte {
   public:
    explicit Byte(const FramePointer& at) : frame_(at.frame), offset_(at.offset), paced_(at.paced) {}
    Byte& operator=(uint8_t value) {
      if (offset_ < static_cast<uint32_t>(kFrameBytes)) {
        frame_[offset_] = value;
        if (paced_) charge_frame_store(offset_);
      }
      return *this;
    }
    Byte& operator=(const Byte& other) { return *this = static_cast<uint8_t>(other); }
    operator uint8_t() const { return offset_ < static_cast<uint32_t>(kFrameBytes) ? frame_[offset_] : 0; }

   private:
    uint8_t* frame_;
    uint32_t offset_;
    bool paced_;
  };

  Byte operator*() const { return Byte(*this); }
  Byte operator[](int32_t i) const { return Byte(*this + i); }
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
};

// A pointer to the byte at `offset` of the running machine's frame, paced
// as its speed says.
FramePointer frame_pointer(uint32_t offset = 0);

// `count` bytes of `value` from `at` on, as consecutive stores (the memset
// of a program), kept to the frame.
void fill_frame(FramePointer at, uint8_t value, int32_t count);

}  // namespace pc
