#include <gtest/gtest.h>

#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(Snapshot, TextShowsGlyphsAndAttributes) {
  pc::MachineGuard guard;
  uint8_t* mem = pc::text_cells();
  mem[0] = 0x01, mem[1] = 0x1F;
  mem[2] = 0xC9, mem[3] = 0x70;
  std::string snap = pc::text_snapshot();
  EXPECT_EQ(snap.substr(0, snap.find('\n')).substr(0, 6), "\u263A\u2554");
  size_t attrs = snap.find("\n\n") + 2;
  EXPECT_EQ(snap.substr(attrs, 6), "1F7007");
}

}  // namespace
