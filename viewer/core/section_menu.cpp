/*
 * Shows the issue's sections as a full-screen menu in one to three columns and moves the reader to
 * the one chosen. PrepareMenuTitles must run first, because layout, bar and mouse hits all take
 * the length of the first title as the width of every title. DrawSectionMenu then picks colours,
 * computes the layout and paints, and hands both back to the key loop in SectionMenu. That loop
 * turns mouse events into keys, lets MenuKeyTarget find the next entry and repaints only the two
 * titles concerned. The selection lives in Viewer, so it outlasts the menu.
 */
#include "viewer/core/section_menu.h"

#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/bars.h"
#include "viewer/core/colours.h"
#include "viewer/core/help_window.h"
#include "viewer/core/page_display.h"
#include "viewer/core/video_setup.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/core/writing.h"
#include "viewer/support/blink_switch.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kHighestColourStyle = 50;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kMonoMenuColour = 0x0F;
constexpr uint8_t kMonoBarColour = 0x70;
constexpr int kHeaderMiddle = 41;
constexpr uint8_t kUpperHalf = 0xDF;
constexpr uint8_t kLowerHalf = 0xDC;

const char* const kMenuPrompt = " Select with arrow keys, Enter to accept, Esc to cancel, Q to quit ";

// Text attributes, with the background in the high four bits and the foreground in the low four:
// 0x1F is foreground 15 on background 1.
struct MenuColours {
  uint8_t Menu, Bar;
};
// Colour sets 1..10 of the style's units digit (0 counts as 10).
constexpr MenuColours kColourSets[10] = {
    {0x1F, 0x30}, {0x07, 0x30}, {0x07, 0x40}, {0x4F, 0x30}, {0x2F, 0x02},
    {0x02, 0x70}, {0x02, 0x20}, {0x6F, 0xE0}, {0x9F, 0x0F}, {0x9F, 0xF0},
};

// Shading beside the header bars, by the whole style value.
struct Shading {
  // Highest style the row serves. Rows are searched in rising order and the first match wins, so
  // the 255 row must stay last to catch whatever is left.
  uint8_t UpToStyle;
  // The 20 cells here, the 41 of kHeaderMiddle and the 19 of Right make up exactly 80 columns.
  uint8_t Left[20];
  uint8_t Right[19];
};
#define R4(c) c, c, c, c
#define R5(c) c, c, c, c, c
#define R10(c) R5(c), R5(c)
#define R19(c) R10(c), R4(c), R5(c)
constexpr Shading kShadings[] = {
    {10, {R10(0xB0), 0xB0, R5(0xB1), 0xB2, 0xB2, 0xB2, 0xDB},
         {0xDB, 0xB2, 0xB2, 0xB2, R5(0xB1), R10(0xB0)}},
    {20, {R19(0xB0), 0xB0}, {R19(0xB0)}},
    {30, {R19(0xB1), 0xB1}, {R19(0xB1)}},
    {40, {R19(0xB2), 0xB2}, {R19(0xB2)}},
    {255, {R19(0xDB), 0xDB}, {R19(0xDB)}},
};
#undef R4
#undef R5
#undef R10
#undef R19

// Used for sideways moves where the target column may be shorter: with 17 entries in columns of 9
// and 8, going right from 9 gives 18, which becomes 17, the last entry.
uint8_t Clamp(int value, int most) { return static_cast<uint8_t>(value > most ? most : value); }

void DrawTitle(const MenuLayout& layout, uint8_t k, uint8_t attr) {
  uint8_t column, row;
  MenuEntryPosition(layout, k, column, row);
  ShortString title;
  AppendString(title, MenuTitle(k));
  PutText(column, row, attr, title);
}

// Every title cut to the three-column width; true when one was longer.
bool CutTitlesForThreeColumns(uint8_t entries) {
  bool cut = false;
  for (int k = 1; k <= entries; ++k) {
    FixedString<kMenuTextCapacity>& title = MenuTitle(k);
    if (title.Length > kThreeColumnTitleWidth) {
      // Shortens the stored title itself, so the cut lasts for later openings of the menu, when
      // this function finds nothing more to cut.
      title.Length = kThreeColumnTitleWidth;
      cut = true;
    }
  }
  return cut;
}

// Fills rows 1 to headers + 2: a row of upper half blocks, the header lines, and a row of lower
// half blocks. Without header lines nothing is drawn and the frame's top edge stays.
void DrawHeader(const MenuLook& look, uint8_t background) {
  int headers = MenuHeaderCount();
  if (headers == 0) return;
  if (headers > kMaxMenuHeaders) headers = kMaxMenuHeaders;
  auto bar = [&](uint8_t middle) {
    ShortString s;
    AppendBytes(s, look.LeftShade, sizeof look.LeftShade);
    AppendRepeated(s, middle, kHeaderMiddle);
    AppendBytes(s, look.RightShade, sizeof look.RightShade);
    return s;
  };
  PutText(1, 1, look.MenuColour, bar(kUpperHalf));
  for (int k = 1; k <= headers; ++k) {
    PutText(1, static_cast<uint8_t>(k + 1), look.MenuColour, bar(' '));
    ShortString line;
    AppendString(line, MenuHeaderLine(k));
    // Goes over the blank bar just written, so the bar has to come first.
    PutCentred(1, pc::kTextColumns, static_cast<uint8_t>(k + 1), kYellow, background, line);
  }
  PutText(1, static_cast<uint8_t>(headers + 2), look.MenuColour, bar(kLowerHalf));
}

bool IsOrdinary(uint8_t key, bool extended, uint8_t wanted) { return !extended && key == wanted; }

uint8_t MenuEntries() {
  uint8_t entries = MenuEntryCount();
  return entries > kMaxMenuEntries ? kMaxMenuEntries : entries;
}

// The entry whose title covers the cell, 0 for none.
uint8_t EntryAt(const MenuLayout& layout, uint8_t entries, int column, int row) {
  // Padding gives the titles one width, so blanks after a short title also count as a hit.
  const int width = MenuTitleWidth();
  for (uint8_t k = 1; k <= entries; ++k) {
    uint8_t c, r;
    MenuEntryPosition(layout, k, c, r);
    if (row == r && column >= c && column < c + width) return k;
  }
  return 0;
}

// The mouse in the menu, as the key it stands for: the wheel moves the bar
// as Up and Down do, a click on a title puts the bar there and chooses it
// as Enter would. Anything else stays the marker key, which does nothing.
void MouseAsKey(const MenuLayout& layout, uint8_t entries, uint8_t& key, bool& extended) {
  if (!Keyboard->MouseEventRead) return;
  const pc::MouseEvent& e = Keyboard->Mouse;
  // The extended flag stays true for the wheel, as MenuKeyTarget ignores ordinary keys.
  if (e.kind == pc::MouseKind::WheelUp) key = ScanUp;
  if (e.kind == pc::MouseKind::WheelDown) key = ScanDown;
  if (e.kind != pc::MouseKind::Press) return;
  if (uint8_t k = EntryAt(layout, entries, e.col, e.row)) {
    // SectionMenu has already taken the bar off the old entry, so the selection can change here.
    // With Enter as the key, MenuKeyTarget then leaves it alone.
    Viewer->MenuSelection = k;
    key = KeyEnter;
    extended = false;
  }
}

}  // namespace

// Splits the entries into columns, filled downwards, and centres them. Y0 is the row above the
// first entry, C1 the last entry of column one and C2Last the last of column two. For 40 entries,
// C1 is 14 and C2Last 27, leaving 13 for the third column, and Y0 is 7, so the first column takes
// rows 8 to 21.
MenuLayout ComputeMenuLayout(uint8_t entries, uint8_t width) {
  MenuLayout l{};
  int m = entries, w = width;
  if (m <= 16) {
    l.Columns = 1;
    l.C1 = static_cast<uint8_t>(m);
    l.C2Last = static_cast<uint8_t>(m);
    l.X1 = static_cast<uint8_t>(41 - w / 2);
    int y0 = 14 - m / 2;
    if (m < 7) y0 -= 1;
    // Sixteen entries would start at row 7; one row lower they fill rows 8 to 23. The two-column
    // case does the same above 30 entries, where its first column also has 16.
    if (m == 16) y0 += 1;
    l.Y0 = static_cast<uint8_t>(y0);
  } else if (m <= 32) {
    l.Columns = 2;
    int c1 = m / 2;
    // An odd entry goes to the first column: 17 splits into 9 and 8.
    if (m - m / 2 > m / 2) c1 += 1;
    l.C1 = static_cast<uint8_t>(c1);
    l.C2Last = static_cast<uint8_t>(m);
    l.X1 = static_cast<uint8_t>(21 - w / 2);
    l.X2 = static_cast<uint8_t>(61 - w / 2);
    int y0 = 14 - c1 / 2;
    if (m > 30) y0 += 1;
    l.Y0 = static_cast<uint8_t>(y0);
  } else {
    l.Columns = 3;
    int c1 = m / 3;
    if (m % 3 != 0) c1 += 1;
    int rest = m - c1;
    int c2last = c1 + rest / 2;
    if (rest % 2 != 0) c2last += 1;
    l.C1 = static_cast<uint8_t>(c1);
    l.C2Last = static_cast<uint8_t>(c2last);
    l.X1 = static_cast<uint8_t>(17 - w / 2);
    l.X2 = static_cast<uint8_t>(41 - w / 2);
    l.X3 = static_cast<uint8_t>(65 - w / 2);
    l.Y0 = static_cast<uint8_t>(14 - c1 / 2);
  }
  return l;
}

void MenuEntryPosition(const MenuLayout& l, uint8_t k, uint8_t& column, uint8_t& row) {
  if (l.Columns == 1 || k <= l.C1) {
    column = l.X1;
    row = static_cast<uint8_t>(l.Y0 + k);
  } else if (l.Columns == 2 || k <= l.C2Last) {
    column = l.X2;
    row = static_cast<uint8_t>(l.Y0 + k - l.C1);
  } else {
    column = l.X3;
    row = static_cast<uint8_t>(l.Y0 + k - l.C2Last);
  }
}

// Returns the entry the bar moves to, or s itself when the key does not move it. Up and Down run
// through all entries in order and wrap at the ends, crossing from one column to the next.
uint8_t MenuKeyTarget(const MenuLayout& l, uint8_t entries, uint8_t s, uint8_t key, bool extended) {
  if (!extended || entries == 0) return s;
  int m = entries;
  switch (key) {
    case ScanUp: return static_cast<uint8_t>(s <= 1 ? m : s - 1);
    case ScanDown: return static_cast<uint8_t>(s >= m ? 1 : s + 1);
    case ScanHome: return 1;
    case ScanEnd: return static_cast<uint8_t>(m);
    case ScanLeft:
    case ScanRight: break;
    default: return s;
  }
  bool left = key == ScanLeft;
  // With two columns, Left and Right both mean the other column, so one expression serves both.
  if (l.Columns == 2) return Clamp(s > l.C1 ? s - l.C1 : s + l.C1, m);
  if (l.Columns != 3) return s;
  int column = s <= l.C1 ? 1 : (s <= l.C2Last ? 2 : 3);
  if (left) {
    // Left from the first column wraps to the third: with 40 entries, 3 goes to 30.
    if (column == 1) return Clamp(s + l.C2Last, m);
    if (column == 2) return static_cast<uint8_t>(s - l.C1);
    return static_cast<uint8_t>(s - l.C2Last + l.C1);
  }
  if (column == 1) return static_cast<uint8_t>(s + l.C1);
  if (column == 2) return Clamp(s - l.C1 + l.C2Last, m);
  return static_cast<uint8_t>(s - l.C2Last);
}

// The units digit of the style picks the colours and the whole value the shading: 37 takes colour
// set 7 and the row for styles up to 40. On a mono screen the colours are fixed, but the shading
// still follows the style.
MenuLook MenuLookFor(uint8_t style, bool colourScreen) {
  MenuLook look{};
  if (colourScreen) {
    int set = style % 10;
    if (set == 0) set = 10;
    look.MenuColour = kColourSets[set - 1].Menu;
    look.BarColour = kColourSets[set - 1].Bar;
  } else {
    look.MenuColour = kMonoMenuColour;
    look.BarColour = kMonoBarColour;
  }
  for (const Shading& s : kShadings) {
    if (style <= s.UpToStyle) {
      for (int i = 0; i < 20; ++i) look.LeftShade[i] = s.Left[i];
      for (int i = 0; i < 19; ++i) look.RightShade[i] = s.Right[i];
      break;
    }
  }
  return look;
}

void PrepareMenuTitles() {
  int entries = MenuEntryCount();
  if (entries > kMaxMenuEntries) entries = kMaxMenuEntries;
  int width = 0;
  for (int k = 1; k <= entries; ++k) {
    FixedString<kMenuTextCapacity>& title = MenuTitle(k);
    // The length is limited before it is used as an index into Chars.
    if (title.Length > kMenuTextCapacity) title.Length = kMenuTextCapacity;
    while (title.Length > 0 && title.Chars[title.Length - 1] == ' ') --title.Length;
    if (title.Length > width) width = title.Length;
  }
  // A second pass is needed because the widest title is known only after all are trimmed: lengths
  // 5, 9 and 7 all become 9.
  for (int k = 1; k <= entries; ++k) {
    FixedString<kMenuTextCapacity>& title = MenuTitle(k);
    while (title.Length < width) title.Chars[title.Length++] = ' ';
  }
}

uint8_t MenuTitleWidth() { return MenuEntryCount() >= 1 ? MenuTitle(1).Length : 0; }

MenuLayout DrawSectionMenu(MenuLook& look) {
  // Bit 7 of an attribute means either blinking or a bright background; sets such as 0x9F and 0xF0
  // count on the latter.
  BlinkOff(Viewer->AdapterClass);
  bool colour = IsColourScreen();
  // MenuStyle() is assigned to, so the replacement style stays in force afterwards.
  if (colour && MenuStyle() > kHighestColourStyle) MenuStyle() = 1;
  look = MenuLookFor(MenuStyle(), colour);
  uint8_t fg = look.MenuColour & 0x0F, bg = look.MenuColour >> 4;
  FillArea(1, 1, pc::kTextColumns, Viewer->ScreenRows, fg, bg, ' ');

  uint8_t entries = MenuEntries();
  MenuLayout layout = ComputeMenuLayout(entries, MenuTitleWidth());
  // Narrower titles move the columns, so the layout is computed again after a cut.
  if (layout.Columns == 3 && CutTitlesForThreeColumns(entries))
    layout = ComputeMenuLayout(entries, MenuTitleWidth());
  if (Viewer->MenuSelection < 1 || Viewer->MenuSelection > entries) Viewer->MenuSelection = 1;

  DrawFrame(1, 1, pc::kTextColumns, Viewer->ScreenRows, fg, bg, FrameSingle);
  // Drawn after the frame, whose top edge and upper sides it covers.
  DrawHeader(look, bg);
  for (uint8_t k = 1; k <= entries; ++k) DrawTitle(layout, k, look.MenuColour);
  DrawTitle(layout, Viewer->MenuSelection, look.BarColour);
  pc::crt::set_text_attr(look.MenuColour);
  WriteCentred(1, pc::kTextColumns, Viewer->ScreenRows, look.MenuColour, Str(kMenuPrompt));
  return layout;
}

void SectionMenu() {
  MenuLook look;
  MenuLayout layout = DrawSectionMenu(look);
  uint8_t entries = MenuEntries();
  bool cancelled = false;
  for (;;) {
    uint8_t key = WaitKey();
    bool extended = Keyboard->KeyWasExtended;
    if (IsHelpKey(key, extended)) {
      ShowHelp();
      continue;
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    // Must come before the selection changes, since MenuSelection is the only record of where the
    // bar is.
    DrawTitle(layout, Viewer->MenuSelection, look.MenuColour);
    if (extended && key == ScanMouse) MouseAsKey(layout, entries, key, extended);
    Viewer->MenuSelection = MenuKeyTarget(layout, entries, Viewer->MenuSelection, key, extended);
    DrawTitle(layout, Viewer->MenuSelection, look.BarColour);
    if (IsOrdinary(key, extended, KeyEsc)) {
      cancelled = true;
      break;
    }
    if (IsOrdinary(key, extended, 'Q')) {
      RestoreDosScreen();
      pc::terminate(0);
    }
    if (IsOrdinary(key, extended, KeyEnter)) break;
  }
  CursorHidden();
  // Esc keeps the reading position, but MenuSelection stays where the bar was left, and the next
  // menu opens there.
  if (!cancelled) {
    Viewer->CurrentLine = SectionStart(Viewer->MenuSelection);
    // TopOffset is kept one below CurrentLine, as the scrolling moves expect.
    Viewer->TopOffset = static_cast<uint16_t>(Viewer->CurrentLine - 1);
  }
  UseNormalAttribute();
  DrawBars();
  RedrawPage();
}
