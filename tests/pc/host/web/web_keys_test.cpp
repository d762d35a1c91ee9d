#include "pc/host/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/keyboard/key_names.h"

namespace {

using pc::kWebAlt;
using pc::kWebCtrl;
using pc::kWebShift;

TEST(WebKeys, KeyboardEventsGiveThePcKeys) {
  struct Case {
    const char* code;
    const char* key;
    int modifiers;
    const char* pc_key;  // its name (pc/keyboard/key_names.h)
  } cases[] = {
      {"ArrowDown", "ArrowDown", 0, "Down"},     {"PageDown", "PageDown", 0, "PgDn"},
      {"Home", "Home", 0, "Home"},               {"Delete", "Delete", 0, "Del"},
      {"Insert", "Insert", 0, "Ins"},            {"F1", "F1", 0, "F1"},
      {"F12", "F12", kWebShift, "S-F12"},        {"Tab", "Tab", kWebShift, "S-Tab"},
      {"ArrowLeft", "ArrowLeft", kWebCtrl, "C-Left"}, {"PageUp", "PageUp", kWebCtrl, "C-PgUp"},
      {"PageDown", "PageDown", kWebCtrl | kWebShift, "C-PgDn"},  // the strongest modifier
      {"KeyC", "c", kWebAlt, "A-c"},             {"KeyQ", "@", kWebAlt, "A-q"},  // by the key's place
      {"Digit3", "3", kWebAlt, "A-3"},           {"Escape", "Escape", 0, "Esc"},
      {"Enter", "Enter", 0, "Enter"},            {"NumpadEnter", "Enter", 0, "Enter"},
      {"Numpad8", "ArrowUp", 0, "Up"},           {"Numpad8", "8", 0, "8"},
      {"KeyA", "A", kWebShift, "A"},             {"Space", " ", 0, "Space"},
      {"Backspace", "Backspace", 0, "Backspace"}, {"Slash", "/", 0, "/"},
  };
  for (const Case& c : cases) {
    pc::PcKey got, want;
    ASSERT_TRUE(pc::key_from_name(c.pc_key, want)) << c.pc_key;
    ASSERT_TRUE(pc::web_key(c.code, c.key, c.modifiers, got)) << c.code << " " << c.key;
    EXPECT_EQ(got.ch, want.ch) << c.code << " " << c.key << " as " << c.pc_key;
    EXPECT_EQ(got.scan, want.scan) << c.code << " " << c.key << " as " << c.pc_key;
  }
}

TEST(WebKeys, TextOutsideAsciiComesAsItsCp437Character) {
  pc::PcKey got;
  ASSERT_TRUE(pc::web_key("KeyE", "\xC3\xA9", 0, got));  // é
  EXPECT_EQ(got.ch, 0x82);
  EXPECT_EQ(got.scan, 0);
  ASSERT_TRUE(pc::web_key("KeyE", "\xE2\x82\xAC", kWebCtrl | kWebAlt, got) == false);  // € has no CP437 form
  ASSERT_TRUE(pc::web_key("Digit2", "@", kWebCtrl | kWebAlt, got));  // AltGr types text
  EXPECT_EQ(got.ch, '@');
}

TEST(WebKeys, KeysTheBrowserKeepsOrThatTypeNothingGiveNone) {
  pc::PcKey got;
  EXPECT_FALSE(pc::web_key("KeyF", "f", kWebCtrl, got));  // the browser's find
  EXPECT_FALSE(pc::web_key("ShiftLeft", "Shift", kWebShift, got));
  EXPECT_FALSE(pc::web_key("Quote", "Dead", 0, got));
  EXPECT_FALSE(pc::web_key("KeyA", "", 0, got));
}

}  // namespace
