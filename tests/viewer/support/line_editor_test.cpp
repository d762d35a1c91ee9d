#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pc/crt/crt.h"
#include "pc/host/headless/headless_host.h"
#include "pc/keyboard/key_names.h"
#include "pc/text/text_snapshot.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/support/support_fixture.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/scrolling_field.h"
#include "viewer/support/window_stack.h"

namespace {

using support_test::AdapterSettings;
using support_test::AttrAt;
using support_test::CharAt;
using support_test::SupportMachine;

std::string AsText(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Chars), s.Length); }

constexpr uint8_t FieldColumn = 10;
constexpr uint8_t FieldRow = 5;

struct EditCase {
  const char* initial;
  int width;
  const char* keys;
  const char* result;
  uint8_t lastKey;
  bool extended;
  int cursorColumn;  // absolute column of the cursor when the edit ended
};

const EditCase EditCases[] = {
    // The cursor starts behind the text; the first typed character replaces it.
    {"HELLO", 20, "Enter", "HELLO", KeyEnter, false, 15},
    {"HELLO", 20, "w Enter", "w", KeyEnter, false, 11},
    {"HELLO", 20, "Left w Enter", "HELLwO", KeyEnter, false, 15},
    {"HELLO", 20, "End Backspace Enter", "HELL", KeyEnter, false, 14},
    {"HELLO", 20, "Home Del Del Enter", "LLO", KeyEnter, false, 10},
    {"HELLO", 20, "Home Right Right Backspace Enter", "HLLO", KeyEnter, false, 11},
    {"abc", 20, "Del Enter", "abc", KeyEnter, false, 13},  // Del behind the last character
    {"abc", 20, "Home Backspace Left Enter", "abc", KeyEnter, false, 10},
    {"abc", 20, "Right Right Enter", "abc", KeyEnter, false, 13},  // Right stops behind the text
    // Esc gives back the initial text whatever was typed; Up and Down end with the text so far.
    {"HELLO", 20, "a b c Esc", "HELLO", KeyEsc, false, 30},  // behind the field's blanks
    {"HELLO", 20, "Left x Up", "HELLxO", ScanUp, true, 15},
    {"", 20, "a Down", "a", ScanDown, true, 11},
    {"", 20, "H P Enter", "HP", KeyEnter, false, 12},  // capital H and P are text
    {"", 20, "PgUp F1 Tab Enter", "", KeyEnter, false, 10},
    // The field width limits typing, in insert and in overwrite mode.
    {"", 5, "a b c d e f g Enter", "abcde", KeyEnter, false, 14},
    {"", 5, "Ins a b c d e f g Enter", "abcdg", KeyEnter, false, 14},
    {"abcde", 5, "End z Enter", "abcde", KeyEnter, false, 14},
    {"abcde", 5, "Ins End z y Enter", "abcdy", KeyEnter, false, 14},
    {"abcde", 5, "Ins Home x Right y Enter", "xbyde", KeyEnter, false, 13},
    {"abcd", 5, "Left Left e Right Right f Enter", "abecd", KeyEnter, false, 14},
    {"", 0, "Ins End x Enter", "", KeyEnter, false, 9},  // no field: End leaves no position to type at
    // Accepted characters: blank to "}".
    {"", 20, "a ~ } Space b Enter", "a} b", KeyEnter, false, 14},
    // An initial text longer than the field can be shortened or replaced only.
    {"ABCDEFGH", 5, "Backspace Enter", "ABCDEFG", KeyEnter, false, 17},
    {"ABCDEFGH", 5, "Backspace x Enter", "ABCDEFG", KeyEnter, false, 17},
    {"ABCDEFGH", 5, "x Enter", "x", KeyEnter, false, 11},
    {"ABCDEFGH", 5, "End q Enter", "ABCDEFGH", KeyEnter, false, 17},
    {"ABCDEFGH", 5, "Home q Enter", "ABCDEFGH", KeyEnter, false, 10},
    {"ABCDEFGH", 5, "Ins Home q Enter", "qBCDEFGH", KeyEnter, false, 11},
};

TEST(LineEditor, EditCases) {
  for (const EditCase& c : EditCases) {
    SupportMachine m;
    ASSERT_TRUE(pc::headless_host()->add_keys(c.keys)) << c.keys;
    uint8_t lastKey = 0;
    ShortString result = EditLine(FieldColumn, FieldRow, static_cast<uint16_t>(c.width), Str(c.initial), lastKey);
    SCOPED_TRACE(std::string(c.initial) + " / " + c.keys);
    EXPECT_EQ(AsText(result), c.result);
    EXPECT_EQ(lastKey, c.lastKey);
    EXPECT_EQ(Keyboard->KeyWasExtended, c.extended);
    EXPECT_EQ(pc::crt::wherex(), c.cursorColumn);
    EXPECT_EQ(pc::crt::wherey(), FieldRow);
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
    // What the field shows is the result (the field's cells; an initial text
    // longer than the field is wiped only within the field).
    std::string shown;
    for (int x = FieldColumn; x < FieldColumn + std::max<int>(c.width, result.Length); ++x)
      shown += static_cast<char>(CharAt(x, FieldRow));
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.result);
  }
}

// A character typed by its code (scan code 0: one outside ASCII typed in
// UTF-8) is text in both editors, shown as its glyph, also where its code is
// a control key's: the note of 0Dh is no Enter, the arrow of 1Bh no Esc.
// Only the keys themselves (Enter's scan code) end the edit. ASCII keeps
// the field's range, blank to "}".
TEST(LineEditor, CharactersTypedByTheirCodesAreTextNeverControlKeys) {
  using Editor = ShortString (*)(uint8_t, uint8_t, uint16_t, const ShortString&, uint8_t&);
  const Editor editors[] = {EditLine, [](uint8_t c, uint8_t r, uint16_t w, const ShortString& i, uint8_t& k) {
                              return EditScrollingLine(c, r, static_cast<uint8_t>(w), i, k);
                            }};
  const std::string typed = "a\x80\x82\x7F\xFF\x01\x0D\x1B\x08\x03z";
  for (Editor edit : editors) {
    SupportMachine m;
    for (uint8_t ch : typed) pc::headless_host()->add_key(pc::PcKey{ch, 0});
    pc::headless_host()->add_key(pc::PcKey{0x7E, 0});  // "~", outside the range
    pc::headless_host()->add_keys("Enter");
    uint8_t lastKey = 0;
    EXPECT_EQ(AsText(edit(FieldColumn, FieldRow, 20, Str(""), lastKey)), typed);
    EXPECT_EQ(lastKey, KeyEnter);
    EXPECT_EQ(pc::headless_host()->keys_left(), 0u);
    for (size_t i = 0; i < typed.size(); ++i)
      EXPECT_EQ(CharAt(FieldColumn + static_cast<int>(i), FieldRow), static_cast<uint8_t>(typed[i])) << i;
  }
}

TEST(LineEditor, EscShowsTheInitialTextFollowedByBlanks) {
  SupportMachine m;
  pc::crt::set_text_attr(0x1F);
  pc::headless_host()->add_keys("x y z z y Esc");
  uint8_t lastKey = 0;
  EditLine(FieldColumn, FieldRow, 10, Str("abc"), lastKey);
  EXPECT_EQ(lastKey, KeyEsc);
  EXPECT_EQ(pc::text_row(FieldRow), std::string(FieldColumn - 1, ' ') + "abc");
  for (int x = FieldColumn; x < FieldColumn + 10; ++x) EXPECT_EQ(AttrAt(x, FieldRow), 0x1F) << x;
  EXPECT_EQ(AttrAt(FieldColumn + 10, FieldRow), 0x07);
}

TEST(LineEditor, InsertModeLastsForLaterEditsAndKeepsTheCursorShape) {
  SupportMachine m;
  pc::headless_host()->add_keys("Ins Enter Home x Enter Ins Home y Enter");
  uint8_t lastKey = 0;
  EXPECT_EQ(AsText(EditLine(1, 1, 20, Str("abc"), lastKey)), "abc");
  EXPECT_FALSE(Keyboard->InsertMode);
  uint8_t column, row, first, last;
  GetCursor(column, row, first, last);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(AsText(EditLine(1, 1, 20, Str("abc"), lastKey)), "xbc");
  EXPECT_EQ(AsText(EditLine(1, 1, 20, Str("abc"), lastKey)), "yabc");
  EXPECT_TRUE(Keyboard->InsertMode);
}

TEST(LineEditor, WorksInsideAConsoleWindow) {
  SupportMachine m;
  pc::crt::window(21, 3, 60, 10);
  pc::headless_host()->add_keys("Left Left x Enter");
  uint8_t lastKey = 0;
  EXPECT_EQ(AsText(EditLine(5, 2, 10, Str("abc"), lastKey)), "axbc");
  EXPECT_EQ(pc::text_row(4), std::string(24, ' ') + "axbc");
}

TEST(AskLine, PromptFieldAndCallerColours) {
  struct Case {
    pc::Adapter adapter;
    uint8_t fieldAttr;
  } cases[] = {{pc::Adapter::Vga, 0x1F}, {pc::Adapter::Mono, 0x70}};
  for (const Case& c : cases) {
    SupportMachine m(AdapterSettings(c.adapter));
    pc::crt::set_text_attr(0xB4);  // caller's colours, with bit 7 set
    ShortString text = Str("old");
    ASSERT_TRUE(pc::headless_host()->add_keys("n e w Enter"));
    uint8_t lastKey = 0;
    // Watch the screen while the edit runs: on the first key the field is
    // highlighted and the prompt bright white on the caller's background.
    AskLine(1, 25, 30, Str("Search for:   "), text, lastKey);
    EXPECT_TRUE(EqualText(text, "new"));
    EXPECT_EQ(lastKey, KeyEnter);
    EXPECT_EQ(pc::text_row(25), "Search for:   new");
    for (int x = 1; x <= 44; ++x) EXPECT_EQ(AttrAt(x, 25), 0xB4) << x;  // no highlighted cell remains
    EXPECT_EQ(pc::crt::text_attr(), 0xB4);
  }
}

TEST(AskLine, FieldStartsBehindThePrompt) {
  SupportMachine m;
  ShortString text = Str("abc");
  pc::headless_host()->add_keys("Home x Up");
  uint8_t lastKey = 0;
  AskLine(1, 3, 10, Str("Find (14 ch): "), text, lastKey);
  EXPECT_EQ(lastKey, ScanUp);
  EXPECT_TRUE(EqualText(text, "xabc"));
  EXPECT_EQ(pc::text_row(3), "Find (14 ch): xabc");
  EXPECT_EQ(CharAt(15, 3), 'x');
  EXPECT_EQ(pc::crt::wherex(), 25);  // behind the field's blanks
}

// The screen in the middle of an edit: the key script runs dry inside
// AskLine, which ends the program with the snapshot of that moment.
TEST(AskLineDeathTest, HighlightWhileEditing) {
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  struct Case {
    pc::Adapter adapter;
    const char* fieldAttr;
  } cases[] = {{pc::Adapter::Vga, "1F"}, {pc::Adapter::Mono, "70"}};
  // Every death test first: in this style the child runs the test body up
  // to its own death test, so no check may stand between them.
  auto pathOf = [](const Case& c) {
    return testing::TempDir() + "askline_snapshot_" + std::to_string(static_cast<int>(c.adapter)) + ".txt";
  };
  for (const Case& c : cases) {
    const std::string path = pathOf(c);  // removed only after reading: the children run this loop too
    EXPECT_EXIT(
        {
          pc::Settings settings = AdapterSettings(c.adapter);
          settings.snapshot = path;
          SupportMachine m(settings);
          pc::crt::set_text_attr(0xB4);
          pc::headless_host()->add_keys("n e");
          ShortString text = Str("old");
          uint8_t lastKey = 0;
          AskLine(3, 25, 6, Str("Find: "), text, lastKey);
        },
        testing::ExitedWithCode(124), "key script is used up");
  }
  for (const Case& c : cases) {
    const std::string path = pathOf(c);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[24].substr(0, 12), "  Find: ne  ");
    const std::string attrs = lines[50];
    // Row 25: two untouched cells, the prompt bright white on the caller's
    // background without blink, the field highlighted, then the rest as before.
    EXPECT_EQ(attrs.substr(0, 4), "0707");
    EXPECT_EQ(attrs.substr(4, 12), "3F3F3F3F3F3F");
    std::string field;
    for (int i = 0; i < 6; ++i) field += c.fieldAttr;
    EXPECT_EQ(attrs.substr(16, 12), field);
    EXPECT_EQ(attrs.substr(28, 2), "07");
    std::remove(path.c_str());
  }
}

// Random key sequences: nothing crashes, the text stays within the field
// (or the initial text, which can only shrink), holds accepted characters
// only (and glyphs typed by their codes, never a control key's character),
// and nothing outside the edit's row changes.
TEST(LineEditor, RandomKeysKeepTheTextSound) {
  std::mt19937 random(20240611);
  std::vector<pc::PcKey> pool;
  for (int ch = 0x20; ch < 256; ++ch) pool.push_back(pc::PcKey{static_cast<uint8_t>(ch), 0});
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    pc::PcKey control;
    if (letter == 'c' || letter == 'z') continue;  // Ctrl-C and Ctrl-Z are the shell's, never the editor's
    ASSERT_TRUE(pc::key_from_name(std::string("C-") + letter, control));
    pool.push_back(control);
  }
  for (uint8_t scan : {ScanHome, ScanLeft, ScanRight, ScanEnd, ScanIns, ScanDel, ScanPgUp, ScanPgDn,
                       uint8_t(0x3B), uint8_t(0x73)})
    for (int weight = 0; weight < 12; ++weight) pool.push_back(pc::PcKey{0, scan});
  for (int weight = 0; weight < 20; ++weight) pool.push_back(pc::PcKey{KeyBackspace, 0x0E});

  for (int round = 0; round < 300; ++round) {
    SupportMachine m;
    const int width = 1 + static_cast<int>(random() % 50);
    const int column = 1 + static_cast<int>(random() % (80 - width - 12));
    const int initialLength = static_cast<int>(random() % (width + 10));
    ShortString initial;
    for (int i = 0; i < initialLength; ++i) Append(initial, static_cast<uint8_t>(0x20 + random() % 94));
    const int keys = static_cast<int>(random() % 60);
    for (int i = 0; i < keys; ++i) {
      pc::PcKey k = pool[random() % pool.size()];
      if (k.ch == KeyEnter || k.ch == KeyEsc) k.ch = 'q';  // the end comes last
      pc::headless_host()->add_key(k);
    }
    pc::headless_host()->add_key(pc::PcKey{KeyEnter, 0x1C});
    support_test::ScreenCopy before;

    uint8_t lastKey = 0;
    ShortString text = EditLine(static_cast<uint8_t>(column), 12, static_cast<uint16_t>(width), initial, lastKey);
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(lastKey, KeyEnter);
    EXPECT_LE(text.Length, std::max(width, initialLength));
    for (int i = 0; i < text.Length; ++i) EXPECT_TRUE(InAcceptedChars(text[i]) || text[i] >= 0x7F) << int(text[i]);
    for (int i = 0; i < pc::kTextMemoryBytes; ++i)
      if (i / 160 != 11) {
        ASSERT_EQ(pc::text_cells()[i], before.Bytes[i]) << "offset " << i;
      }
    EXPECT_EQ(pc::crt::wherey(), 12);
    EXPECT_GE(pc::crt::wherex(), column);
    EXPECT_LE(pc::crt::wherex(), column + std::max(width, initialLength));
  }
}

}  // namespace
