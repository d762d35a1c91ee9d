// CPU registers as the BIOS services see them: the calling convention of the
// software interrupts, kept so that callers follow the real protocol (for
// example "answered when AL comes back as 1Ch").
#pragma once

#include <cstdint>

namespace pc {

struct Regs {
  uint8_t al = 0, ah = 0, bl = 0, bh = 0, cl = 0, ch = 0, dl = 0, dh = 0;
  uint8_t* es_dx = nullptr;  // the far pointer ES:DX of the table services

  uint16_t ax() const { return static_cast<uint16_t>(ah << 8 | al); }
  uint16_t bx() const { return static_cast<uint16_t>(bh << 8 | bl); }
  uint16_t cx() const { return static_cast<uint16_t>(ch << 8 | cl); }
  uint16_t dx() const { return static_cast<uint16_t>(dh << 8 | dl); }
  void set_ax(uint16_t v) { al = v & 0xFF, ah = v >> 8; }
  void set_bx(uint16_t v) { bl = v & 0xFF, bh = v >> 8; }
  void set_cx(uint16_t v) { cl = v & 0xFF, ch = v >> 8; }
  void set_dx(uint16_t v) { dl = v & 0xFF, dh = v >> 8; }
};

}  // namespace pc
