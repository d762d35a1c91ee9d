#include "viewer/support/scrolling_field.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/crt/crt.h"
#include "tests/support/machine_guard.h"
#include "tests/viewer/support/support_fixture.h"
#include "viewer/support/keyboard.h"

namespace {

using support_test::CharAt;
using support_test::SupportMachine;

std::string AsText(const ShortString& s) { return std::string(reinterpret_cast<const char*>(s.Chars), s.Length); }

// The keys that type `text`, one by one.
std::string Typing(const std::string& text) {
  std::string keys;
  for (char c : text) keys += (c == ' ' ? std::string("Space") : std::string(1, c)) + " ";
  return keys;
}

// The field's cells as text, trailing blanks dropped.
std::string Shown(int column, int row, int width) {
  std::string s;
  for (int x = column; x < column + width; ++x) s += static_cast<char>(CharAt(x, row));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

constexpr uint8_t Column = 10, Row = 5, Width = 12;

TEST(ScrollingField, TheWindowFollowsTheCursor) {
  struct Case {
    int start, position, width, want;
  } cases[] = {
      {0, 0, 12, 0},   {0, 11, 12, 0},  {0, 12, 12, 1},  {0, 40, 12, 29},
      {29, 20, 12, 20}, {29, 35, 12, 29}, {29, 41, 12, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrolledStart(c.start, c.position, c.width), c.want) << c.start << " " << c.position;
}

// A path longer than the field is typed, seen at its end, and edited at its
// start; 255 characters fit, one more does not.
TEST(ScrollingField, LongTextIsTypedSeenAndEdited) {
  const std::string path = "/home/reader/magazines/vellum/issue-one/saved/section-four.txt";
  {
    SupportMachine m;
    ASSERT_TRUE(pc::headless_host()->add_keys(Typing(path) + "Enter"));
    uint8_t lastKey = 0;
    ShortString result = EditScrollingLine(Column, Row, Width, Str("old"), lastKey);
    EXPECT_EQ(AsText(result), path);
    EXPECT_EQ(lastKey, KeyEnter);
    // The window shows the end of the text, the cursor on the cell behind it.
    EXPECT_EQ(Shown(Column, Row, Width), path.substr(path.size() - (Width - 1)));
    EXPECT_EQ(pc::crt::wherex(), Column + Width - 1);
  }
  {
    SupportMachine m;
    ASSERT_TRUE(pc::headless_host()->add_keys("Home Del x End Backspace Enter"));
    uint8_t lastKey = 0;
    ShortString result = EditScrollingLine(Column, Row, Width, Str(path.c_str()), lastKey);
    std::string want = "x" + path.substr(1, path.size() - 2);
    EXPECT_EQ(AsText(result), want);
  }
  {
    SupportMachine m;
    ASSERT_TRUE(pc::headless_host()->add_keys(Typing(std::string(256, 'a')) + "Enter"));
    uint8_t lastKey = 0;
    ShortString result = EditScrollingLine(Column, Row, Width, Str(""), lastKey);
    EXPECT_EQ(result.Length, 255);
  }
}

// The keys keep the one-line editor's meanings: Esc gives the initial text
// back, Up and Down end the edit, the first typed key replaces the text,
// overwrite mode types over.
TEST(ScrollingField, EditorKeysKeepTheirMeanings) {
  struct Case {
    const char* initial;
    const char* keys;
    const char* result;
    uint8_t lastKey;
  } cases[] = {
      {"HELLO", "a b c Esc", "HELLO", KeyEsc},
      {"HELLO", "Left x Up", "HELLxO", ScanUp},
      {"HELLO", "w Enter", "w", KeyEnter},
      {"HELLO", "Ins Home x y Ins Enter", "xyLLO", KeyEnter},
      {"HELLO", "Home Right Backspace Enter", "ELLO", KeyEnter},
      {"", "PgUp F1 Tab Enter", "", KeyEnter},
  };
  for (const Case& c : cases) {
    SupportMachine m;
    ASSERT_TRUE(pc::headless_host()->add_keys(c.keys)) << c.keys;
    uint8_t lastKey = 0;
    ShortString result = EditScrollingLine(Column, Row, Width, Str(c.initial), lastKey);
    EXPECT_EQ(AsText(result), c.result) << c.keys;
    EXPECT_EQ(lastKey, c.lastKey) << c.keys;
    EXPECT_EQ(Shown(Column, Row, Width), c.result) << c.keys;
  }
}

}  // namespace
