#include <gtest/gtest.h>

#include "pc/bios/video_bios.h"
#include "pc/ports.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"

namespace {

pc::Settings with_adapter(pc::Adapter a) {
  pc::Settings s;
  s.adapter = a;
  return s;
}

// The three EGA/VGA queries and the display combination code, per adapter.
TEST(VideoBios, AdaptersAnswerTheirOwnQueries) {
  struct Case {
    pc::Adapter adapter;
    bool state_size, cpu_access, ega_info, combination;
  } cases[] = {
      {pc::Adapter::Vga, true, true, true, true},
      {pc::Adapter::Ega, false, false, true, false},
      {pc::Adapter::Cga, false, false, false, false},
      {pc::Adapter::Mono, false, false, false, false},
  };
  for (const Case& c : cases) {
    pc::MachineGuard guard(with_adapter(c.adapter));
    pc::Regs r;
    r.ah = 0x1C, r.al = 0, r.set_cx(7);
    pc::int10(r);
    EXPECT_EQ(r.al == 0x1C, c.state_size);
    r = pc::Regs();
    r.ah = 0x12, r.al = 0, r.bl = 0x32;
    pc::int10(r);
    EXPECT_EQ(r.al == 0x12, c.cpu_access);
    r = pc::Regs();
    r.ah = 0x12, r.bl = 0x10, r.set_cx(0xFFFF);
    pc::int10(r);
    EXPECT_EQ(r.cx() != 0xFFFF, c.ega_info);
    r = pc::Regs();
    r.ah = 0x1A, r.al = 0;
    pc::int10(r);
    EXPECT_EQ(r.al == 0x1A, c.combination);
    r = pc::Regs();
    r.ah = 0x0F;
    pc::int10(r);
    EXPECT_EQ(r.al, c.adapter == pc::Adapter::Mono ? 7 : 3);
    EXPECT_EQ(pc::text_memory(c.adapter == pc::Adapter::Mono ? 0xB000 : 0xB800), pc::text_cells());
    EXPECT_EQ(pc::text_memory(c.adapter == pc::Adapter::Mono ? 0xB800 : 0xB000), nullptr);
  }
}

TEST(VideoBios, RowsByteAndCursorPerPage) {
  pc::Settings s;
  s.rows = 50;
  pc::MachineGuard guard(s);
  EXPECT_EQ(pc::bios_data(0x84), 49);
  pc::Regs r;
  r.ah = 0x02, r.bh = 0, r.dh = 10, r.dl = 20;
  pc::int10(r);
  r = pc::Regs();
  r.ah = 0x01, r.ch = 14, r.cl = 0;
  pc::int10(r);
  EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Hidden);
  r = pc::Regs();
  r.ah = 0x03, r.bh = 0;
  pc::int10(r);
  EXPECT_EQ(r.dh, 10);
  EXPECT_EQ(r.dl, 20);
  EXPECT_EQ(r.ch, 14);
  EXPECT_EQ(r.cl, 0);
  pc::set_video_mode(3);  // a mode set goes back to 25 rows
  EXPECT_EQ(pc::bios_data(0x84), 24);
  EXPECT_EQ(pc::cursor_look(), pc::CursorLook::Underline);
}

TEST(VideoBios, EgaHasNoFiftyRowMode) {
  pc::Settings s = with_adapter(pc::Adapter::Ega);
  s.rows = 50;
  pc::MachineGuard guard(s);
  EXPECT_EQ(pc::text_rows(), 43);
}

TEST(VideoBios, BlinkSwitchPerAdapter) {
  {
    pc::MachineGuard guard(with_adapter(pc::Adapter::Vga));
    pc::Regs r;
    r.ah = 0x10, r.al = 0x03, r.bl = 0;
    pc::int10(r);
    EXPECT_FALSE(pc::machine().video.blink);
  }
  {
    pc::MachineGuard guard(with_adapter(pc::Adapter::Cga));
    pc::Regs r;
    r.ah = 0x10, r.al = 0x03, r.bl = 0;
    pc::int10(r);
    EXPECT_TRUE(pc::machine().video.blink);  // a CGA has no such BIOS call
    pc::port_out(0x3D8, 0x09);
    EXPECT_FALSE(pc::machine().video.blink);
    pc::port_out(0x3D8, 0x29);
    EXPECT_TRUE(pc::machine().video.blink);
  }
}

}  // namespace
