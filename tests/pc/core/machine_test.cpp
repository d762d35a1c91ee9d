#include <gtest/gtest.h>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/dos/memory_block.h"
#include "pc/host/headless/headless_host.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"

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

TEST(Crt, WriteWrapsAndScrollsInsideTheWindow) {
  pc::MachineGuard guard;
  pc::crt::window(11, 3, 15, 4);  // five columns, two rows
  pc::crt::set_text_attr(0x1E);
  pc::crt::write("abcdefghijkl");
  EXPECT_EQ(pc::text_row(3), "          fghij");
  EXPECT_EQ(pc::text_row(4), "          kl");
  EXPECT_EQ(pc::crt::wherex(), 3);
  EXPECT_EQ(pc::crt::wherey(), 2);
  EXPECT_EQ(pc::text_cells()[(2 * 80 + 10) * 2 + 1], 0x1E);
  ASSERT_EQ(pc::machine().text.hint_count, 1);
  EXPECT_EQ(pc::machine().text.hints[0].lines, 1);
  pc::crt::gotoxy(1, 1);
  pc::crt::ins_line();
  EXPECT_EQ(pc::text_row(3), "");
  EXPECT_EQ(pc::text_row(4), "          fghij");
}

TEST(Crt, ReadKeyGivesZeroThenScanCodeForExtendedKeys) {
  pc::MachineGuard guard;
  pc::headless_host()->add_keys("Left K +500 Enter");
  EXPECT_TRUE(pc::crt::key_pressed());
  EXPECT_EQ(pc::crt::read_key(), 0);
  EXPECT_EQ(pc::crt::read_key(), 0x4B);
  EXPECT_EQ(pc::crt::read_key(), 'K');
  uint64_t before = pc::now_ms();
  EXPECT_FALSE(pc::crt::key_pressed());  // Enter is not due yet
  EXPECT_EQ(pc::crt::read_key(), 0x0D);
  EXPECT_EQ(pc::now_ms() - before, 500u);
}

TEST(Crt, DelayPassesVirtualTimeOnly) {
  pc::MachineGuard guard;
  pc::crt::delay(1500);
  EXPECT_EQ(pc::now_ms(), 1500u);
}

TEST(KeyScript, RejectsUnknownNames) {
  pc::MachineGuard guard;
  std::string error;
  EXPECT_FALSE(pc::headless_host()->add_keys("Enter Frobnicate", &error));
  EXPECT_NE(error.find("Frobnicate"), std::string::npos);
  EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
}

TEST(KeyScriptDeathTest, ExhaustedScriptEndsWith124) {
  EXPECT_EXIT(
      {
        pc::MachineGuard guard;
        pc::crt::read_key();
      },
      testing::ExitedWithCode(124), "key script is used up");
}

TEST(MemoryBlock, HeapAllocatesFreesAndShrinksBack) {
  pc::MachineGuard guard;
  uint32_t top = pc::dos::heap_top();
  void* a = pc::dos::heap_alloc(100);
  void* b = pc::dos::heap_alloc(4000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(pc::dos::offset_of(a), pc::dos::kResidentBytes);
  pc::dos::heap_free(a, 100);
  EXPECT_EQ(pc::dos::heap_alloc(50), a);  // the hole is used again
  pc::dos::heap_free(a, 50);
  pc::dos::heap_free(b, 4000);
  EXPECT_EQ(pc::dos::heap_top(), top);
  EXPECT_EQ(pc::dos::heap_alloc(pc::dos::kBlockBytes), nullptr);
}

TEST(MemoryBlockDeathTest, ShrunkBlockFaultsOnTouch) {
  EXPECT_DEATH(
      {
        pc::MachineGuard guard;
        uint8_t* p = static_cast<uint8_t*>(pc::dos::heap_alloc(64 * 1024));
        pc::dos::resize_block(pc::dos::kResidentBytes);
        p[100] = 1;
      },
      "");
}

TEST(MemoryBlock, RegrownBlockIsUsable) {
  pc::MachineGuard guard;
  uint8_t* p = static_cast<uint8_t*>(pc::dos::heap_alloc(64 * 1024));
  ASSERT_TRUE(pc::dos::resize_block(pc::dos::kResidentBytes));
  ASSERT_TRUE(pc::dos::resize_block(pc::dos::kBlockBytes));
  p[100] = 7;
  EXPECT_EQ(p[100], 7);
  EXPECT_FALSE(pc::dos::resize_block(100));
}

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
