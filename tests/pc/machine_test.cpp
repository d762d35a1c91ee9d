#include <gtest/gtest.h>

#include <memory>

#include "pc/bios/video_bios.h"
#include "pc/host/headless/headless_host.h"
#include "pc/machine.h"

namespace {

// A host with room for a given number of text rows.
class RoomyHost : public pc::HeadlessHost {
 public:
  explicit RoomyHost(int rows) : rows_(rows) {}
  int rows_available() override { return rows_; }

 private:
  int rows_;
};

// With no rows asked for, the machine starts in the largest text mode of
// its adapter that fits the host.
TEST(Machine, StartsInTheLargestTextModeThatFits) {
  struct Case {
    pc::Adapter adapter;
    int host_rows, rows;
  } cases[] = {
      {pc::Adapter::Vga, 60, 50}, {pc::Adapter::Vga, 45, 43}, {pc::Adapter::Vga, 30, 25},
      {pc::Adapter::Ega, 60, 43}, {pc::Adapter::Cga, 60, 25}, {pc::Adapter::Mono, 60, 25},
  };
  for (const Case& c : cases) {
    pc::Settings s;
    s.adapter = c.adapter;
    pc::Machine machine(s);
    machine.install_host(std::make_unique<RoomyHost>(c.host_rows));
    machine.start_text_mode(0);
    EXPECT_EQ(pc::text_rows(), c.rows) << int(c.adapter) << " " << c.host_rows;
    EXPECT_EQ(pc::video_state().mode, c.adapter == pc::Adapter::Mono ? 7 : 3);
  }
}

TEST(MachineDeathTest, OneMachineAtATime) {
  EXPECT_DEATH(
      {
        pc::Machine first{pc::Settings()};
        pc::Machine second{pc::Settings()};
      },
      "already installed");
}

}  // namespace
