// The writer's output, played into a model terminal, must show exactly the
// text memory, and must be short: nothing for no change, a scroll region
// for rows that moved.
#include "pc/host/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc/text/cp437.h"
#include "tests/pc/host/terminal/vt_model.h"

namespace pc {
namespace {

using test::VtLook;
using test::VtModel;

VtLook look_of(const Pen& p, ColourDepth depth) {
  VtLook look;
  auto colour = [&](uint32_t c) -> std::string {
    switch (depth) {
      case ColourDepth::Direct:
        return "rgb:" + std::to_string(c >> 16) + "," + std::to_string((c >> 8) & 0xFF) + "," +
               std::to_string(c & 0xFF);
      case ColourDepth::Palette256: return "p:" + std::to_string(c);
      case ColourDepth::Basic16:
      case ColourDepth::Basic8: return "a:" + std::to_string(c);
      default: return "default";
    }
  };
  look.fg = colour(p.fg);
  look.bg = colour(p.bg);
  look.bold = p.flags & kPenBold;
  look.blink = p.flags & kPenBlink;
  look.underline = p.flags & kPenUnderline;
  look.reverse = p.flags & kPenReverse;
  return look;
}

// What a cell looks like: with colours, reverse video is its colours
// swapped, however the terminal was told.
VtLook shown_look(VtLook look, ColourDepth depth) {
  if (look.reverse && depth != ColourDepth::Mono) {
    std::swap(look.fg, look.bg);
    look.reverse = false;
  }
  return look;
}

// A writer, a model terminal and a text memory of their own.
struct Rig {
  TerminalCaps caps;
  ScreenWriter writer;
  TerminalIo io;
  std::string sent;
  VtModel vt;
  uint8_t cells[50 * 80 * 2] = {};
  int rows = 25;
  bool blink = false;
  bool mono = false;
  std::vector<ScrollHint> hints;
  CursorLook cursor = CursorLook::Underline;
  int cursor_x = 0, cursor_y = 0;
  int left = 0, top = 0;  // where the screen should stand on the terminal

  explicit Rig(TerminalCaps c, int text_rows = 25)
      : caps(c), vt(c.columns, c.rows, c.erase_uses_background), rows(text_rows) {
    if (!caps.scroll_region) vt.refuse_regions();
    if (caps.repeats == Repeats::Ascii) vt.repeat_ascii_only();
    writer.reset(caps);
    io.capture_output(&sent);
    fill(0, 0, 80, rows, ' ', 0x07);
  }

  // The terminal is resized: it shows whatever it likes (here a cell of
  // colour everywhere) until the writer, told of the new size, repaints.
  void resize(int columns, int term_rows, int new_left, int new_top) {
    caps.columns = columns, caps.rows = term_rows;
    left = new_left, top = new_top;
    vt = VtModel(columns, term_rows, caps.erase_uses_background);
    if (!caps.scroll_region) vt.refuse_regions();
    if (caps.repeats == Repeats::Ascii) vt.repeat_ascii_only();
    std::string junk = "\x1b[41m";
    for (int y = 0; y < term_rows; ++y) junk += "\x1b[" + std::to_string(y + 1) + "H" + std::string(columns, '#');
    vt.feed(junk + "\x1b[0m");
    writer.reset(caps);
  }

  uint8_t* cell(int x, int y) { return cells + (y * 80 + x) * 2; }
  void fill(int x, int y, int w, int h, uint8_t ch, uint8_t attr) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) cell(i, j)[0] = ch, cell(i, j)[1] = attr;
  }
  void text(int x, int y, const char* s, uint8_t attr) {
    for (; *s && x < 80; ++s, ++x) cell(x, y)[0] = static_cast<uint8_t>(*s), cell(x, y)[1] = attr;
  }
  // Moves rows [top, bottom] up (lines 1) or down (-1) by one, full width,
  // as the console's DelLine and InsLine do, blanking the row let in.
  void move_rows(int top, int bottom, int lines, uint8_t attr, bool hint) {
    if (lines > 0)
      std::memmove(cell(0, top), cell(0, top + 1), static_cast<size_t>((bottom - top) * 160));
    else
      std::memmove(cell(0, top + 1), cell(0, top), static_cast<size_t>((bottom - top) * 160));
    fill(0, lines > 0 ? bottom : top, 80, 1, ' ', attr);
    if (hint) {
      ScrollHint h;
      h.top = static_cast<uint8_t>(top), h.bottom = static_cast<uint8_t>(bottom);
      h.left = 0, h.right = 79, h.lines = static_cast<int8_t>(lines);
      hints.push_back(h);
    }
  }

  std::string present() {
    TextPicture image;
    image.cells = cells;
    image.rows = rows;
    image.blink = blink;
    image.mono_adapter = mono;
    image.hints = hints.data();
    image.hint_count = static_cast<int>(hints.size());
    image.cursor = cursor;
    image.cursor_col = cursor_x;
    image.cursor_row = cursor_y;
    sent.clear();
    writer.present(image, io);
    io.flush();
    hints.clear();
    vt.feed(sent);
    return sent;
  }

  // Every cell of the model terminal shows what the text memory holds.
  void expect_shown(const std::string& when) {
    ASSERT_TRUE(vt.errors().empty()) << when << ": the writer sent " << vt.errors()[0];
    int wrong = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < 80; ++x) {
        uint8_t ch = cell(x, y)[0];
        Pen pen = pen_for_attribute(cell(x, y)[1], caps.depth, blink, mono);
        VtLook want = shown_look(look_of(pen, caps.depth), caps.depth);
        test::VtCell got = vt.at(left + x, top + y);
        got.look = shown_look(got.look, caps.depth);
        bool blank = ch == 0 || ch == 0x20 || ch == 0xFF;
        bool ok;
        if (blank)
          ok = got.codepoint == ' ' && got.look.blink == want.blink && got.look.underline == want.underline &&
               got.look.reverse == want.reverse && (want.reverse ? got.look.fg == want.fg : got.look.bg == want.bg);
        else
          ok = got.codepoint == cp437_to_unicode(ch) && got.look == want;
        if (!ok && wrong++ < 3)
          ADD_FAILURE() << when << ": cell " << x << "," << y << " char " << int(ch) << " attr " << int(cell(x, y)[1])
                        << " shows U+" << std::hex << got.codepoint << " fg " << got.look.fg << " bg " << got.look.bg;
      }
    // Around the screen: nothing but blanks in the terminal's own colours.
    for (int y = 0; y < caps.rows; ++y)
      for (int x = 0; x < caps.columns; ++x) {
        if (y >= top && y < top + rows && x >= left && x < left + 80) continue;
        const test::VtCell& got = vt.at(x, y);
        if ((got.codepoint != ' ' || !(got.look == VtLook())) && wrong++ < 3)
          ADD_FAILURE() << when << ": terminal cell " << x << "," << y << " beside the screen shows U+" << std::hex
                        << got.codepoint << " fg " << got.look.fg << " bg " << got.look.bg;
      }
    if (cursor != CursorLook::Hidden) {
      EXPECT_EQ(vt.cursor_x(), left + cursor_x) << when;
      EXPECT_EQ(vt.cursor_y(), top + cursor_y) << when;
      EXPECT_TRUE(vt.cursor_visible()) << when;
    } else {
      EXPECT_FALSE(vt.cursor_visible()) << when;
    }
  }
};

TerminalCaps caps_of(ColourDepth depth, bool bce = true, int columns = 80, int rows = 25) {
  TerminalCaps c;
  c.depth = depth;
  c.erase_uses_background = bce;
  c.columns = columns;
  c.rows = rows;
  c.cursor_shapes = CursorShapes::Decscusr;
  return c;
}

// Random screens and random changes of every kind the programs make.
void random_session(Rig& rig, unsigned seed) {
  std::mt19937 rnd(seed);
  const uint8_t attrs[] = {0x07, 0x1F, 0x1E, 0x70, 0x4F, 0xCE, 0x0F, 0x30, 0x8A, 0x01};
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  for (int y = 0; y < rig.rows; ++y)
    for (int x = 0; x < 80; ++x) rig.cell(x, y)[0] = static_cast<uint8_t>(pick(256)), rig.cell(x, y)[1] = attrs[pick(10)];
  rig.present();
  rig.expect_shown("first paint");
  for (int round = 0; round < 120 && !testing::Test::HasFailure(); ++round) {
    int kind = pick(7);
    int y = pick(rig.rows);
    if (kind == 0) {  // scattered cells
      for (int i = 0; i < 1 + pick(20); ++i) rig.cell(pick(80), pick(rig.rows))[0] = static_cast<uint8_t>(pick(256));
    } else if (kind == 1) {  // a line of text with trailing blanks, as a page row
      rig.fill(0, y, 80, 1, ' ', attrs[pick(3)]);
      rig.text(pick(4), y, "The quick brown fox jumps over the lazy dog", attrs[pick(10)]);
    } else if (kind == 2 || kind == 3) {  // a region scroll by one, with or without a hint
      int top = pick(rig.rows - 2), bottom = top + 2 + pick(rig.rows - top - 2);
      rig.move_rows(top, bottom, pick(2) ? 1 : -1, attrs[pick(10)], kind == 2);
      rig.text(pick(40), pick(2) ? top : bottom, "new", attrs[pick(10)]);
    } else if (kind == 4) {  // a window's blank area and a frame
      int x = pick(60);
      rig.fill(x, y, 1 + pick(20), 1 + pick(rig.rows - y), pick(2) ? ' ' : 0xB0, attrs[pick(10)]);
    } else if (kind == 5) {
      rig.blink = !rig.blink;
    } else {  // the cursor moves or changes shape
      rig.cursor = static_cast<CursorLook>(pick(3));
      rig.cursor_x = pick(80);
      rig.cursor_y = pick(rig.rows);
    }
    rig.present();
    rig.expect_shown("round " + std::to_string(round) + " change " + std::to_string(kind));
  }
}

TEST(ScreenWriter, ModelTerminalShowsTheTextMemoryThroughRandomChanges) {
  for (ColourDepth depth : {ColourDepth::Direct, ColourDepth::Palette256, ColourDepth::Basic16, ColourDepth::Basic8,
                            ColourDepth::Mono}) {
    SCOPED_TRACE("depth " + std::to_string(static_cast<int>(depth)));
    Rig rig(caps_of(depth));
    random_session(rig, 7 + static_cast<unsigned>(depth));
  }
}

// The same with the terminal's line insert and delete (used where it has
// no scroll region) and its REP, in terminals of the screen's size and
// larger, with and without erasing in the background.
TEST(ScreenWriter, ModelTerminalShowsTheTextMemoryWithLineInsertAndRepeat) {
  struct Case {
    bool region, lines;
    Repeats repeat;
    bool bce;
    int columns, rows, left, top;
  };
  for (Case c : {Case{false, true, Repeats::None, true, 80, 25, 0, 0}, Case{true, false, Repeats::Any, true, 80, 25, 0, 0},
                 Case{false, true, Repeats::Any, true, 80, 25, 0, 0}, Case{false, true, Repeats::Any, false, 80, 25, 0, 0},
                 Case{false, true, Repeats::Any, true, 100, 30, 10, 2}, Case{false, true, Repeats::Any, false, 83, 28, 1, 1},
                 Case{true, true, Repeats::Any, true, 100, 30, 10, 2}, Case{false, false, Repeats::Any, true, 80, 25, 0, 0},
                 Case{true, true, Repeats::Ascii, true, 80, 25, 0, 0}}) {
    const char* rep = c.repeat == Repeats::Any ? "REP " : c.repeat == Repeats::Ascii ? "ASCII REP " : "";
    SCOPED_TRACE(std::string(c.region ? "region " : "") + (c.lines ? "IL/DL " : "") + rep + (c.bce ? "bce " : "") +
                 std::to_string(c.columns) + "x" + std::to_string(c.rows));
    TerminalCaps caps = caps_of(ColourDepth::Palette256, c.bce, c.columns, c.rows);
    caps.scroll_region = c.region;
    caps.insert_delete_lines = c.lines;
    caps.repeats = c.repeat;
    Rig rig(caps);
    rig.left = c.left, rig.top = c.top;
    random_session(rig, 31);
  }
}

// In a larger terminal the screen stands centred (an odd cell to spare goes
// right or below) and the cells around it stay in the terminal's colours,
// through scrolls, erases and cursor moves.
TEST(ScreenWriter, WorksWithoutBackgroundEraseAndCentredInLargerTerminals) {
  struct Case {
    bool bce;
    int columns, rows, text_rows;
    int left, top;
  };
  for (Case c : {Case{false, 80, 25, 25, 0, 0}, Case{true, 100, 30, 25, 10, 2}, Case{false, 100, 30, 25, 10, 2},
                 Case{true, 81, 26, 25, 0, 0}, Case{true, 83, 28, 25, 1, 1}, Case{false, 132, 50, 43, 26, 3},
                 Case{true, 80, 50, 50, 0, 0}, Case{true, 80, 60, 50, 0, 5}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + (c.bce ? " bce" : ""));
    Rig rig(caps_of(ColourDepth::Palette256, c.bce, c.columns, c.rows), c.text_rows);
    rig.left = c.left, rig.top = c.top;
    random_session(rig, 99);
  }
}

TEST(ScreenWriter, NoChangeSendsNothing) {
  Rig rig(caps_of(ColourDepth::Direct));
  rig.text(3, 4, "Hello", 0x1E);
  rig.cursor_x = 8, rig.cursor_y = 4;
  EXPECT_FALSE(rig.present().empty());
  EXPECT_EQ(rig.present(), "");
  rig.cell(3, 4)[1] = 0x1E;  // written again with the same value
  EXPECT_EQ(rig.present(), "");
}

// A text screen as the viewer shows it: bars, text with highlighted words.
void fill_text_screen(Rig& rig, int first_line) {
  rig.fill(0, 0, 80, 1, ' ', 0x70);
  rig.text(2, 0, "VELLUM  Issue 1", 0x70);
  for (int y = 1; y < rig.rows - 1; ++y) {
    rig.fill(0, y, 80, 1, ' ', 0x1F);
    char line[96];
    int n = first_line + y;
    std::snprintf(line, sizeof line, "  Line %d of the article: mode 13h gives 320 x 200 pixels", n);
    rig.text(0, y, line, 0x1F);
    if (n % 3 == 0) rig.text(10, y, "highlighted", 0x1E);
  }
  rig.fill(0, rig.rows - 1, 80, 1, ' ', 0x30);
  rig.text(1, rig.rows - 1, "F1 Help", 0x30);
}

TEST(ScreenWriter, OneLineScrollGoesOutAsAScrollRegion) {
  for (bool hinted : {true, false}) {
    SCOPED_TRACE(hinted ? "with the console's hint" : "found by comparing rows");
    Rig rig(caps_of(ColourDepth::Direct));
    fill_text_screen(rig, 0);
    rig.present();
    // The text area (rows 2-24) moves up by one and a new line comes in.
    rig.move_rows(1, 23, 1, 0x1F, hinted);
    fill_text_screen(rig, 1);
    std::string out = rig.present();
    rig.expect_shown("after the scroll");
    EXPECT_NE(out.find("\x1b[2;24r"), std::string::npos) << "no scroll region";
    EXPECT_LT(out.size(), 160u);
  }
}

// A page as the viewer shows it: a title bar, text at a margin, a status
// bar in other colours whose line number changes with every line.
void fill_viewer_page(Rig& rig, int top_line) {
  rig.fill(0, 0, 80, 1, ' ', 0x70);
  rig.text(1, 0, "VELLUM 1", 0x70);
  for (int y = 1; y < 24; ++y) {
    rig.fill(0, y, 80, 1, ' ', 0x1F);
    int n = top_line + y;
    if (n % 4 == 0) continue;  // an empty line now and then
    char line[96];
    std::snprintf(line, sizeof line, "Line %d: the palette of the VGA holds 256 colours", n);
    rig.text(8 + n % 3 * 4, y, line, 0x1F);
  }
  rig.fill(0, 24, 80, 1, ' ', 0x30);
  char status[32];
  std::snprintf(status, sizeof status, " L: %4d", top_line + 23);
  rig.text(0, 24, status, 0x30);
}

// How many control sequences ending in `final` the output holds.
int csi_count(const std::string& out, char final) {
  int count = 0;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == final) ++count;
  }
  return count;
}

// Line by line down and back up with a status bar of another colour: the
// colours change once a line, the row let in is not erased a second time,
// the region is set once, and the cursor is never moved where it already is.
TEST(ScreenWriter, ALineDownChangesColoursOnceAndKeepsTheRegion) {
  for (bool region : {true, false}) {
    SCOPED_TRACE(region ? "scroll region" : "line insert and delete");
    TerminalCaps caps = caps_of(ColourDepth::Palette256);
    caps.scroll_region = region;
    caps.insert_delete_lines = true;
    Rig rig(caps);
    rig.cursor = CursorLook::Hidden;
    fill_viewer_page(rig, 0);
    rig.present();
    int top = 0;
    for (int step = 0; step < 12; ++step) {
      int lines = step < 8 ? 1 : -1;
      top += lines;
      rig.move_rows(1, 23, lines, 0x1F, true);
      fill_viewer_page(rig, top);
      std::string out = rig.present();
      rig.expect_shown("step " + std::to_string(step));
      if (step == 0 || step == 8) continue;  // the first of each way may set things up
      EXPECT_EQ(csi_count(out, 'm'), 1) << step << ": " << testing::PrintToString(out);
      EXPECT_EQ(csi_count(out, 'X') + csi_count(out, 'K'), 0) << step << ": " << testing::PrintToString(out);
      EXPECT_EQ(csi_count(out, 'r'), 0) << step << ": " << testing::PrintToString(out);
      EXPECT_LT(out.size(), region ? 100u : 110u) << step << ": " << testing::PrintToString(out);
    }
  }
}

// A status bar in the text's colours swapped is one reverse-video switch
// away, where reverse only swaps colours; an indented line let in comes in
// erased in its own colours; the screen stays exact throughout.
TEST(ScreenWriter, AStatusBarInTheTextsColoursSwappedIsOneReverseAway) {
  for (ColourDepth depth : {ColourDepth::Palette256, ColourDepth::Direct, ColourDepth::Basic8}) {
    SCOPED_TRACE(static_cast<int>(depth));
    TerminalCaps caps = caps_of(depth);
    caps.scroll_region = true;
    Rig rig(caps);
    rig.cursor = CursorLook::Hidden;
    auto page = [&](int top_line) {
      for (int y = 0; y < 24; ++y) {
        rig.fill(0, y, 80, 1, ' ', 0x07);
        int n = top_line + y;
        char line[96];
        // Every other line indented so far that it reaches the last column.
        std::snprintf(line, sizeof line, "%s%d: the palette holds 256 colours", n % 2 ? "" : "        ", n);
        rig.text(n % 2 ? 8 : 16, y, line, 0x07);
        if (n % 2 == 0) rig.fill(70, y, 10, 1, '=', 0x07);
      }
      rig.fill(0, 24, 80, 1, ' ', 0x70);
      char status[32];
      std::snprintf(status, sizeof status, " Line %4d", top_line + 24);
      rig.text(0, 24, status, 0x70);
    };
    page(0);
    rig.present();
    for (int step = 1; step <= 8; ++step) {
      rig.move_rows(0, 23, 1, 0x07, true);
      page(step);
      std::string out = rig.present();
      rig.expect_shown("step " + std::to_string(step));
      if (step == 1) continue;  // the first may set the region
      bool reverse = out.find("\x1b[7m") != std::string::npos || out.find("\x1b[27m") != std::string::npos;
      EXPECT_EQ(reverse, depth != ColourDepth::Basic8) << step << ": " << testing::PrintToString(out);
      if (depth != ColourDepth::Basic8) {
        EXPECT_EQ(csi_count(out, 'm'), 1) << step << ": " << testing::PrintToString(out);
        EXPECT_EQ(csi_count(out, 'X') + csi_count(out, 'K'), 0) << step << ": " << testing::PrintToString(out);
      }
    }
  }
}

// A rule or a frame's side goes out as one character and REP where the
// terminal repeats it (tmux repeats only ASCII), as characters elsewhere.
TEST(ScreenWriter, ARunOfOneGlyphIsRepeatedWhereTheTerminalCan) {
  for (Repeats repeats : {Repeats::Any, Repeats::Ascii, Repeats::None}) {
    SCOPED_TRACE(static_cast<int>(repeats));
    TerminalCaps caps = caps_of(ColourDepth::Palette256);
    caps.repeats = repeats;
    Rig rig(caps);
    rig.present();
    rig.fill(8, 5, 64, 1, 0xC4, 0x1F);  // a rule of 64 box lines, 3 bytes each in UTF-8
    rig.fill(0, 6, 80, 1, 0xB0, 0x4E);  // shade to the last column
    rig.fill(10, 7, 30, 1, ' ', 0x70 | 0x80);  // blinking blanks: not erasable
    rig.fill(16, 8, 40, 1, '.', 0x1F);  // a row of dots, as in a table of contents
    rig.blink = true;
    std::string out = rig.present();
    rig.expect_shown("drawn");
    EXPECT_EQ(out.find("\x1b[63b") != std::string::npos, repeats == Repeats::Any) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[79b") != std::string::npos, repeats == Repeats::Any) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[39b") != std::string::npos, repeats != Repeats::None) << testing::PrintToString(out);
    EXPECT_EQ(out.find("\x1b[29b") != std::string::npos, repeats != Repeats::None) << testing::PrintToString(out);
    if (repeats == Repeats::Any) {
      EXPECT_LT(out.size(), 150u);
    }
    // Written over again after the REP at the last column: the cursor is
    // where the writer thinks.
    rig.text(79, 6, "x", 0x4E);
    rig.text(0, 6, "y", 0x4E);
    rig.present();
    rig.expect_shown("after the last column");
  }
}

TEST(ScreenWriter, ScrollDownAndPartialWidthHints) {
  for (int columns : {80, 100}) {
    SCOPED_TRACE(columns);
    Rig rig(caps_of(ColourDepth::Palette256, true, columns, 25));
    rig.left = (columns - 80) / 2;
    fill_text_screen(rig, 10);
    rig.present();
    rig.move_rows(1, 23, -1, 0x1F, true);
    fill_text_screen(rig, 9);
    std::string down = rig.present();
    rig.expect_shown("scrolled down");
    EXPECT_NE(down.find("\x1bM"), std::string::npos);
    // A window narrower than the screen cannot scroll on a terminal: its
    // hint is ignored and the diff draws it.
    ScrollHint narrow;
    narrow.top = 3, narrow.bottom = 10, narrow.left = 5, narrow.right = 40, narrow.lines = 1;
    rig.hints.push_back(narrow);
    rig.text(5, 3, "window text moved", 0x4F);
    std::string out = rig.present();
    rig.expect_shown("after a narrow hint");
    EXPECT_EQ(out.find("r\x1b["), std::string::npos);
  }
}

TEST(ScreenWriter, AResizeRepaintsTheScreenCentredAnew) {
  Rig rig(caps_of(ColourDepth::Direct, true, 80, 25));
  fill_text_screen(rig, 0);
  rig.cursor_x = 7, rig.cursor_y = 12;
  rig.present();
  rig.expect_shown("80x25");
  struct Size {
    int columns, rows, left, top;
  };
  for (Size s : {Size{100, 30, 10, 2}, Size{81, 26, 0, 0}, Size{120, 40, 20, 7}, Size{80, 25, 0, 0}}) {
    rig.resize(s.columns, s.rows, s.left, s.top);
    rig.present();
    rig.expect_shown("resized to " + std::to_string(s.columns) + "x" + std::to_string(s.rows));
    // Scrolled after the resize, by hint and found by comparing rows: the
    // first scroll sets the region at the screen's rows, the second keeps it.
    std::string region = "\x1b[" + std::to_string(s.top + 2) + ";" + std::to_string(s.top + 24) + "r";
    for (bool hinted : {true, false}) {
      rig.move_rows(1, 23, hinted ? 1 : -1, 0x1F, hinted);
      rig.text(0, hinted ? 23 : 1, "the line let in", 0x1E);
      std::string out = rig.present();
      rig.expect_shown("scrolled in " + std::to_string(s.columns) + "x" + std::to_string(s.rows));
      EXPECT_EQ(out.find(region) != std::string::npos, hinted) << "the region at the screen's rows, set once";
    }
  }
}

}  // namespace
}  // namespace pc
