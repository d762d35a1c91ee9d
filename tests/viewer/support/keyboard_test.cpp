/*
 * Runs the viewer's keyboard and text helpers on a headless machine. Keys are queued by name on
 * the headless host, WaitKey takes them one at a time, and the checks read the returned code, the
 * shared Keyboard state and the screen. Tests that touch that state build their own SupportMachine
 * first.
 */
#include <gtest/gtest.h>

#include "pc/crt/crt.h"
#include "pc/host/headless/headless_host.h"
#include "pc/text/text_snapshot.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/support/support_fixture.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

using support_test::AdapterSettings;
using support_test::AttrAt;
using support_test::SupportMachine;

TEST(Keyboard, StartUpPerAdapter) {
  struct Case {
    pc::Adapter adapter;
    bool mono, consoleSnow;
  } cases[] = {
      {pc::Adapter::Vga, false, false},
      {pc::Adapter::Ega, false, false},
      {pc::Adapter::Cga, false, true},
      {pc::Adapter::Mono, true, true},  // no EGA/VGA query answers on the monochrome adapter either
  };
  for (const Case& c : cases) {
    SupportMachine m(AdapterSettings(c.adapter));
    EXPECT_EQ(Keyboard->MonoScreen, c.mono);
    EXPECT_TRUE(Keyboard->InsertMode);
    EXPECT_EQ(pc::crt::check_snow(), c.consoleSnow);
    EditCursor();
    uint8_t column, row, first, last;
    GetCursor(column, row, first, last);
    // First and last scan line of the cursor: two lines on either kind of adapter, numbered higher
    // on the monochrome one.
    EXPECT_EQ(first, c.mono ? 12 : 6);
    EXPECT_EQ(last, c.mono ? 13 : 7);
  }
}

// The code alone is ambiguous: Left and "K" both give 0x4B, and only KeyWasExtended separates
// them. The flag describes the latest key, so it is checked before the next WaitKey.
TEST(Keyboard, WaitKeyTellsExtendedKeysFromCharacters) {
  struct Case {
    const char* key;
    uint8_t code;
    bool extended;
  } cases[] = {
      {"Left", 0x4B, true}, {"K", 0x4B, false}, {"Home", ScanHome, true}, {"Del", ScanDel, true},
      {"Enter", KeyEnter, false}, {"Esc", KeyEsc, false}, {"Backspace", KeyBackspace, false},
      {"a", 'a', false}, {"F10", 0x44, true}, {"A-c", 0x2E, true},
  };
  SupportMachine m;
  for (const Case& c : cases) {
    ASSERT_TRUE(pc::headless_host()->add_keys(c.key));
    EXPECT_EQ(WaitKey(), c.code) << c.key;
    EXPECT_EQ(Keyboard->KeyWasExtended, c.extended) << c.key;
  }
}

TEST(Keyboard, WaitKeySleepsUntilTheKeyArrives) {
  SupportMachine m;
  pc::headless_host()->add_keys("+1500 x");
  uint64_t start = pc::now_ms();
  EXPECT_EQ(WaitKey(), 'x');
  EXPECT_GE(pc::now_ms() - start, 1500u);
}

// What the chore below saw: the presents made before it ran, and its runs.
struct ChoreSeen {
  // -1 means the chore never ran, as opposed to a run before any present.
  int presentsBefore = -1;
  int runs = 0;
};
// The chore takes no arguments, so it reaches the test's record through this pointer, which must
// be set before WaitKey can run it.
ChoreSeen* chore_seen = nullptr;

void RecordChore() {
  chore_seen->presentsBefore = pc::headless_host()->presents();
  ++chore_seen->runs;
}

// Start-up work left for after the first screen runs once, with that screen
// already shown, before the first key is waited for.
TEST(Keyboard, TheChoreAfterTheFirstScreenRunsOnceWithTheScreenShown) {
  SupportMachine m;
  ChoreSeen seen;
  chore_seen = &seen;
  Keyboard->AfterFirstScreen = RecordChore;
  ASSERT_TRUE(pc::headless_host()->add_keys("a b"));
  EXPECT_EQ(WaitKey(), 'a');
  EXPECT_EQ(seen.runs, 1);
  EXPECT_GE(seen.presentsBefore, 1);
  EXPECT_EQ(WaitKey(), 'b');
  EXPECT_EQ(seen.runs, 1);
  // The record is a local of this test, so the pointer must not outlive it.
  chore_seen = nullptr;
}

// The samples include the neighbours of both letter ranges: "`" and "{" around a to z, "@" and "["
// around A to Z.
TEST(Keyboard, ToUpperTextChangesOnlyAsciiLetters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc1-xyz", "ABC1-XYZ"}, {"", ""}, {"`{az@[", "`{AZ@["}, {"\x81\x82\xA4", "\x81\x82\xA4"},
  };
  for (const Case& c : cases) EXPECT_TRUE(EqualText(ToUpperText(Str(c.in)), c.out)) << c.in;
}

TEST(Keyboard, ShowAtWritesInTheConsoleAttribute) {
  SupportMachine m;
  pc::crt::set_text_attr(0x4E);
  ShowAt(5, 3, Str("shown"));
  EXPECT_EQ(pc::text_row(3), "    shown");
  EXPECT_EQ(AttrAt(5, 3), 0x4E);
  EXPECT_EQ(AttrAt(9, 3), 0x4E);
  // Five characters from column 5 fill columns 5 to 9, leaving the cursor at 10.
  EXPECT_EQ(pc::crt::wherex(), 10);
  EXPECT_EQ(pc::crt::wherey(), 3);
}

}  // namespace
