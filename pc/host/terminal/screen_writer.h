// Brings the terminal from what it shows to what the text memory holds,
// sending as few bytes as it can: a cell diff, SGR changes only where the
// look changes, the shortest cursor motion, erase for runs of blanks, REP
// for runs of one character where the terminal repeats it, and scrolls for
// rows that moved by one (a scroll region left set between presents, or
// line delete and insert). It remembers what the terminal shows, so a
// present with no change sends nothing. In a larger terminal the screen
// stands centred, the cells around it left erased in the terminal's own
// colours.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host/picture.h"
#include "pc/host/terminal/terminal_colours.h"
#include "pc/host/terminal/terminal_io.h"

namespace pc {

enum class CursorShapes { None, Decscusr, LinuxConsole };

// Which characters the terminal's REP repeats.
enum class Repeats { None, Ascii, Any };

// What the terminal can do, as terminfo (and the environment) tell.
struct TerminalCaps {
  ColourDepth depth = ColourDepth::Basic16;
  bool erase_uses_background = true;  // erased cells take the current background (bce)
  bool scroll_region = true;          // DECSTBM
  bool insert_delete_lines = false;   // IL and DL
  Repeats repeats = Repeats::None;    // REP: the last character again, n times
  CursorShapes cursor_shapes = CursorShapes::None;
  int columns = 80, rows = 25;        // the terminal's size
};

// The terminal cell (0-based) where the text screen's top left cell stands
// in a terminal of `columns` x `rows`: centred, an odd cell to spare going
// right and below; at the top left where the screen does not fit.
struct ScreenOrigin {
  int x = 0, y = 0;
};
ScreenOrigin screen_origin(int columns, int rows, int text_rows);

class ScreenWriter {
 public:
  ScreenWriter() { scratch_.capture_output(&scratch_text_); }

  // Forgets what the terminal shows: the next present clears and draws all.
  void reset(const TerminalCaps& caps);
  const TerminalCaps& caps() const { return caps_; }

  // Sends what changed to `out` (into its buffer; the caller flushes).
  void present(const TextPicture& image, TerminalIo& out);

  // The terminal was used by someone else (a notice, a child): what it
  // shows is unknown until the next full paint.
  void forget() { reset(caps_); }

  // Someone else wrote on the terminal but what we drew is to be taken as
  // still shown (a child's output around it stays): only the pen and the
  // cursor are unknown.
  void lose_pen_and_cursor();

  // Cells of `image` that differ from what is shown (all of them when the
  // row count changed).
  int changed_cells(const TextPicture& image);

 private:
  struct Shown {
    uint8_t glyph;  // 0x20 for every blank (00h, 20h, FFh)
    bool valid;     // false: unknown, always redrawn
    Pen pen;
  };
  static constexpr int kMaxRows = 50;
  static constexpr int kColumns = kTextColumns;

  const uint8_t* cell(int x, int y) const;
  bool is_blank(int x, int y) const;
  bool shown_matches(int x, int new_y, int shown_y) const;
  bool differs(int x, int y) const;
  bool row_matches(int new_row, int shown_row) const;
  int first_change(int y) const;  // the first column that differs, kColumns: none
  bool row_starts_in_pen(int y, int first) const;
  void clear_screen(int rows, TerminalIo& out);
  struct Scroll {
    int top, bottom, lines;
  };
  bool can_scroll() const { return caps_.scroll_region || caps_.insert_delete_lines; }
  bool plan_hints(int rows);
  bool plan_detected_scroll(int rows);
  void draw_rows_beside_scrolls(int rows, TerminalIo& out);
  void take_pen_of_row_let_in(const Scroll& s, TerminalIo& out);
  void scroll(int top, int bottom, int lines, TerminalIo& out);
  void draw_row(int y, int first, TerminalIo& out);
  void draw_cells(int y, int first, TerminalIo& out);
  int repeat_cell(int x, int y, int end, TerminalIo& out);
  void move_to(int x, int y, TerminalIo& out);
  void move_to_line_start(int ty, TerminalIo& out);
  bool line_feed_moves_down() const;
  bool vertical_move_reaches(int ty) const;
  void forget_region();
  void use_pen(const Pen& pen, bool for_blank, TerminalIo& out, bool for_erase = false);
  bool pen_erases() const;
  void put_cell(int x, int y, TerminalIo& out);
  void erase(int x, int y, int count, bool to_end_of_line, const Pen& pen, TerminalIo& out);
  void show_cursor(int rows, TerminalIo& out);

  // What a row's drawing changes, kept to draw it two ways.
  struct RowState {
    Shown shown[kColumns];
    Pen pen;
    bool pen_known, flipped;
    int cursor_x, cursor_y;
  };
  RowState save_row(int y) const;
  void restore_row(int y, const RowState& r);

  TerminalCaps caps_;
  ColourDepth depth_ = ColourDepth::Basic16;
  ScreenOrigin origin_;  // where the screen stands on the terminal
  bool need_clear_ = true;
  Shown shown_[kMaxRows * kColumns] = {};
  int shown_rows_ = 0;
  static constexpr int kMaxScrolls = 8;
  Scroll scrolls_[kMaxScrolls];  // planned for this present, in order
  int scrolls_count_ = 0;

  const TextPicture* image_ = nullptr;  // during present
  Pen pens_[256];  // the look of each attribute byte
  bool pens_ready_ = false, pens_blink_ = false, pens_mono_ = false;

  Pen pen_;  // the look the terminal draws in
  bool pen_known_ = false;
  // The terminal holds pen_ as its colours swapped under reverse video: a
  // pen and the same pen with its colours swapped are then one short SGR
  // apart (a status bar in the text's colours reversed). Never erased in,
  // since terminals differ in what an erase under reverse fills with.
  bool flipped_ = false;
  int cursor_x_ = -1, cursor_y_ = -1;  // on the terminal; -1: unknown
  bool region_known_ = false;           // the scroll region, in terminal rows
  int region_top_ = 0, region_bottom_ = 0;
  bool cursor_visible_known_ = false, cursor_visible_ = false;
  CursorLook shape_ = CursorLook::Hidden;
  bool shape_known_ = false;

  std::string scratch_text_;  // a row drawn one way, to compare with another
  TerminalIo scratch_;
};

}  // namespace pc
