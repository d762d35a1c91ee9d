#include <gtest/gtest.h>

#include "pc/ports.h"
#include "tests/support/machine_guard.h"

namespace {

pc::Settings with_adapter(pc::Adapter a) {
  pc::Settings s;
  s.adapter = a;
  return s;
}

// The status register's retrace bits come and go, so retrace waits end.
TEST(CgaPorts, StatusBitsCycle) {
  pc::MachineGuard guard(with_adapter(pc::Adapter::Cga));
  bool saw_horizontal = false, saw_display = false, saw_vertical = false;
  for (int i = 0; i < 262 * 4; ++i) {
    uint8_t s = pc::port_in(0x3DA);
    if (s & pc::kStatusVerticalRetrace) saw_vertical = true;
    else if (s & pc::kStatusDisplayDisabled) saw_horizontal = true;
    else saw_display = true;
  }
  EXPECT_TRUE(saw_horizontal && saw_display && saw_vertical);
}

}  // namespace
