// A fresh headless machine with the support units started, for one test.
#pragma once

#include <cstring>
#include <string>

#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"
#include "viewer/support/start_up.h"

namespace support_test {

inline pc::Settings AdapterSettings(pc::Adapter adapter, int rows = 25) {
  pc::Settings s;
  s.adapter = adapter;
  s.rows = rows;
  return s;
}

// Owns the machine; the support units start in their start-up order.
class SupportMachine {
 public:
  explicit SupportMachine(pc::Settings settings = pc::Settings()) : guard_(settings) { SupportUnitsStartUp(); }

 private:
  pc::MachineGuard guard_;
};

// The character and attribute of a cell (1-based) straight from text memory.
inline uint8_t CharAt(int column, int row) { return pc::text_cells()[((row - 1) * 80 + column - 1) * 2]; }
inline uint8_t AttrAt(int column, int row) { return pc::text_cells()[((row - 1) * 80 + column - 1) * 2 + 1]; }

// A copy of the whole text memory, to tell what an operation changed.
struct ScreenCopy {
  uint8_t Bytes[pc::kTextMemoryBytes];
  ScreenCopy() { std::memcpy(Bytes, pc::text_cells(), sizeof Bytes); }
  bool Same() const { return std::memcmp(Bytes, pc::text_cells(), sizeof Bytes) == 0; }
};

// Fills the screen with a pattern so that restores and untouched cells show.
inline void PaintPattern() {
  uint8_t* cells = pc::text_cells();
  for (int i = 0; i < 80 * 50; ++i) {
    cells[i * 2] = static_cast<uint8_t>('A' + i % 26);
    cells[i * 2 + 1] = static_cast<uint8_t>(i % 127 + 1);
  }
}

}  // namespace support_test
