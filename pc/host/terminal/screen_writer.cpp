#include "pc/host/terminal/screen_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pc/text/cp437.h"

namespace pc {
namespace {

bool blank_glyph(uint8_t c) { return c == 0x00 || c == 0x20 || c == 0xFF; }

// Erased cells take only the background; a blank that shows underline,
// reverse or blink must be written as a blank.
bool erasable(const Pen& pen) { return (pen.flags & (kPenUnderline | kPenReverse | kPenBlink)) == 0; }

// Candidate motions are built here and the shortest is sent.
struct Motion {
  char text[48];
  size_t length = 0;
  void add(const char* s) {
    size_t n = std::strlen(s);
    std::memcpy(text + length, s, n);
    length += n;
  }
  void add_number(int n) {  // a count or a row: never negative; by hand, as every motion has one
    char digits[12];
    int count = 0;
    unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
    do digits[count++] = static_cast<char>('0' + value % 10); while ((value /= 10) != 0);
    while (count > 0) text[length++] = digits[--count];
  }
  void add_csi(int n, char final) {  // ESC [ n final, with n = 1 left out
    add("\x1b[");
    if (n != 1) add_number(n);
    text[length++] = final;
  }
};

}  // namespace

ScreenOrigin screen_origin(int columns, int rows, int text_rows) {
  ScreenOrigin o;
  if (columns > kTextColumns) o.x = (columns - kTextColumns) / 2;
  if (rows > text_rows) o.y = (rows - text_rows) / 2;
  return o;
}

void ScreenWriter::reset(const TerminalCaps& caps) {
  caps_ = caps;
  depth_ = caps.depth;
  need_clear_ = true;
  shown_rows_ = 0;
  pens_ready_ = false;
  pen_known_ = false;
  forget_region();
  cursor_x_ = cursor_y_ = -1;
  cursor_visible_known_ = false;
  shape_known_ = false;
}

// Someone else may have set a region; a terminal without them has none.
void ScreenWriter::forget_region() {
  region_known_ = !caps_.scroll_region;
  region_top_ = 0;
  region_bottom_ = caps_.rows - 1;
}

// A line feed at the bottom of the scroll region scrolls; with the region
// unknown, any row may be that bottom.
bool ScreenWriter::line_feed_moves_down() const {
  return region_known_ && cursor_y_ != region_bottom_;
}

const uint8_t* ScreenWriter::cell(int x, int y) const { return image_->cells + (y * kColumns + x) * 2; }

bool ScreenWriter::is_blank(int x, int y) const { return blank_glyph(cell(x, y)[0]); }

bool ScreenWriter::shown_matches(int x, int new_y, int shown_y) const {
  const Shown& s = shown_[shown_y * kColumns + x];
  if (!s.valid) return false;
  const uint8_t* c = cell(x, new_y);
  if (blank_glyph(c[0])) return s.glyph == 0x20 && pens_look_same_on_blank(s.pen, pens_[c[1]]);
  return s.glyph == c[0] && s.pen == pens_[c[1]];
}

bool ScreenWriter::differs(int x, int y) const { return !shown_matches(x, y, y); }

void ScreenWriter::lose_pen_and_cursor() {
  pen_known_ = false;
  forget_region();
  cursor_x_ = cursor_y_ = -1;
  cursor_visible_known_ = false;
  shape_known_ = false;
}

int ScreenWriter::changed_cells(const TextPicture& image) {
  int rows = image.rows < kMaxRows ? image.rows : kMaxRows;
  if (need_clear_ || rows != shown_rows_) return rows * kColumns;
  image_ = &image;
  int count = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kColumns; ++x)
      if (differs(x, y)) ++count;
  image_ = nullptr;
  return count;
}

int ScreenWriter::first_change(int y) const {
  int x = 0;
  while (x < kColumns && !differs(x, y)) ++x;
  return x;
}

bool ScreenWriter::row_starts_in_pen(int y, int first) const {
  if (!pen_known_ || first == kColumns) return false;
  const Pen& pen = pens_[cell(first, y)[1]];
  return pen_ == pen || (is_blank(first, y) && pens_look_same_on_blank(pen_, pen));
}

bool ScreenWriter::row_matches(int new_row, int shown_row) const {
  for (int x = 0; x < kColumns; ++x)
    if (!shown_matches(x, new_row, shown_row)) return false;
  return true;
}

void ScreenWriter::present(const TextPicture& image, TerminalIo& out) {
  image_ = &image;
  int rows = image.rows < kMaxRows ? image.rows : kMaxRows;
  if (rows != shown_rows_) need_clear_ = true;
  origin_ = screen_origin(caps_.columns, caps_.rows, rows);
  if (!pens_ready_ || pens_blink_ != image.blink || pens_mono_ != image.mono_adapter) {
    for (int a = 0; a < 256; ++a)
      pens_[a] = pen_for_attribute(static_cast<uint8_t>(a), depth_, image.blink, image.mono_adapter);
    pens_ready_ = true;
    pens_blink_ = image.blink;
    pens_mono_ = image.mono_adapter;
  }
  scrolls_count_ = 0;
  if (need_clear_)
    clear_screen(rows, out);
  else if (!plan_hints(rows))
    plan_detected_scroll(rows);
  if (scrolls_count_ > 0) {
    draw_rows_beside_scrolls(rows, out);
    if (scrolls_count_ == 1) take_pen_of_row_let_in(scrolls_[0], out);
    for (int i = 0; i < scrolls_count_; ++i) scroll(scrolls_[i].top, scrolls_[i].bottom, scrolls_[i].lines, out);
  }
  // Start with a row whose first change is in the pen the terminal has: a
  // scroll with a status bar of another colour then switches colours once,
  // not twice. The order of rows changes nothing on the screen.
  int first[kMaxRows];
  for (int y = 0; y < rows; ++y) first[y] = first_change(y);
  int start = 0;
  for (int y = 0; y < rows; ++y)
    if (row_starts_in_pen(y, first[y])) {
      start = y;
      break;
    }
  for (int i = 0; i < rows; ++i) draw_row((start + i) % rows, first[(start + i) % rows], out);
  show_cursor(rows, out);
  image_ = nullptr;
}

void ScreenWriter::clear_screen(int rows, TerminalIo& out) {
  bool exact_size = caps_.columns == kColumns && caps_.rows == rows;
  if (caps_.erase_uses_background && exact_size) {
    // Clear to the background most blanks have, so that only text is drawn.
    int count[256] = {};
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < kColumns; ++x)
        if (is_blank(x, y) && erasable(pens_[cell(x, y)[1]])) ++count[cell(x, y)[1]];
    int best = 0x07;
    for (int a = 0; a < 256; ++a)
      if (count[a] > count[best]) best = a;
    use_pen(pens_[best], true, out, true);
    out.put(caps_.scroll_region ? "\x1b[r\x1b[2J" : "\x1b[H\x1b[2J");  // the region reset homes the cursor
    for (int i = 0; i < kMaxRows * kColumns; ++i) shown_[i] = Shown{0x20, true, pen_};
  } else {
    out.put(caps_.scroll_region ? "\x1b[0m\x1b[r\x1b[2J" : "\x1b[0m\x1b[H\x1b[2J");
    pen_known_ = false;
    for (Shown& s : shown_) s.valid = false;
  }
  cursor_x_ = cursor_y_ = 0;
  region_known_ = true;
  region_top_ = 0;
  region_bottom_ = caps_.rows - 1;
  shown_rows_ = rows;
  need_clear_ = false;
}

bool ScreenWriter::plan_hints(int rows) {
  if (image_->hints_overflowed || !can_scroll()) return false;
  for (int i = 0; i < image_->hint_count; ++i) {
    const ScrollHint& h = image_->hints[i];
    int height = h.bottom - h.top + 1;
    int lines = std::abs(static_cast<int>(h.lines));
    if (h.left != 0 || h.right != kColumns - 1 || lines == 0 || h.bottom >= rows || height < 2 || lines >= height)
      continue;
    if (scrolls_count_ == kMaxScrolls) return false;  // more than is worth it: the diff draws them
    scrolls_[scrolls_count_++] = Scroll{h.top, h.bottom, h.lines};
  }
  return scrolls_count_ > 0;
}

// Rows that no scroll moves, and whose first change is in the pen the
// terminal has, are drawn before the scroll: the pen can then change once
// to that of the row let in, which the scroll erases in it.
void ScreenWriter::draw_rows_beside_scrolls(int rows, TerminalIo& out) {
  for (int y = 0; y < rows; ++y) {
    bool moved = false;
    for (int i = 0; i < scrolls_count_ && !moved; ++i) moved = y >= scrolls_[i].top && y <= scrolls_[i].bottom;
    if (moved) continue;
    int first = first_change(y);
    if (row_starts_in_pen(y, first)) draw_row(y, first, out);
  }
}

// Before a scroll, the pen of the blanks at the end of the row it lets in
// (where erasing takes the background), so that the row comes in erased in
// its own colours.
void ScreenWriter::take_pen_of_row_let_in(const Scroll& s, TerminalIo& out) {
  if (!caps_.erase_uses_background || caps_.columns > kColumns) return;
  int y = s.lines > 0 ? s.bottom : s.top;
  // The blanks at its end, or else those it starts with (an indented line).
  int x = is_blank(kColumns - 1, y) ? kColumns - 1 : 0;
  if (!is_blank(x, y)) return;
  const Pen& pen = pens_[cell(x, y)[1]];
  if (erasable(pen) && !(pen_erases() && pens_look_same_on_blank(pen_, pen))) use_pen(pen, false, out, true);
}

// Finds rows that moved up or down by one since the last present (a page
// scrolled by moving memory) and scrolls them on the terminal, when that
// saves redrawing at least a few rows.
bool ScreenWriter::plan_detected_scroll(int rows) {
  if (!can_scroll() || rows < 3) return false;
  bool changed[kMaxRows];
  for (int y = 0; y < rows; ++y) changed[y] = !row_matches(y, y);
  int best_benefit = 0, best_top = 0, best_bottom = 0, best_lines = 0;
  for (int dir = 1; dir >= -1; dir -= 2) {
    int run_start = -1, benefit = 0;
    for (int y = 0; y <= rows; ++y) {
      int from = y + dir;
      bool moved = y < rows && from >= 0 && from < rows && changed[y] && row_matches(y, from);
      bool same = y < rows && !changed[y] && from >= 0 && from < rows && row_matches(y, from);
      if (moved || (same && run_start >= 0)) {
        if (run_start < 0) run_start = y, benefit = 0;
        if (moved) ++benefit;
        continue;
      }
      if (run_start >= 0 && benefit > best_benefit) {
        best_benefit = benefit;
        // The rows [run_start, y - 1] came from one row below (dir 1) or above.
        best_top = dir > 0 ? run_start : run_start - 1;
        best_bottom = dir > 0 ? y : y - 1;
        best_lines = dir;
      }
      run_start = -1;
    }
  }
  if (best_benefit < 3 || best_top < 0 || best_bottom >= rows) return false;
  scrolls_[scrolls_count_++] = Scroll{best_top, best_bottom, best_lines};
  return true;
}

// Rows only, over the terminal's whole width. The columns beside a centred
// screen are blank in the terminal's own colours on every row, so they move
// with the rows unchanged.
void ScreenWriter::scroll(int top, int bottom, int lines, TerminalIo& out) {
  int term_top = origin_.y + top, term_bottom = origin_.y + bottom;
  bool whole_terminal = term_top == 0 && term_bottom == caps_.rows - 1;
  if (caps_.columns > kColumns && pen_known_ && caps_.erase_uses_background) {
    // The row let in is erased over the terminal's whole width: keep the
    // columns beside the screen in the terminal's own colours.
    out.put("\x1b[0m");
    pen_known_ = false;
  }
  if (pen_known_ && flipped_) use_pen(pen_, false, out, true);  // the rows let in are erased
  int n = std::abs(lines);
  if (caps_.scroll_region || whole_terminal) {
    // The region is left set: the next Down scrolls with one line feed.
    // Nothing else this writer sends depends on it but line feeds and IL/DL,
    // and a line feed is not used as a motion at its bottom.
    if (!region_known_ || region_top_ != term_top || region_bottom_ != term_bottom) {  // never without regions
      if (whole_terminal) {
        out.put("\x1b[r");
      } else {
        Motion m;
        m.add("\x1b[");
        m.add_number(term_top + 1);
        m.add(";");
        m.add_number(term_bottom + 1);
        m.add("r");
        out.put(m.text, m.length);
      }
      region_known_ = true;
      region_top_ = term_top;
      region_bottom_ = term_bottom;
      cursor_x_ = cursor_y_ = 0;  // setting a region homes the cursor
    }
    // A line feed keeps the column: stand where the row let in is drawn.
    int y_in = lines > 0 ? bottom : top;
    int x = 0;
    if (caps_.erase_uses_background && pen_erases())
      while (x < kColumns && is_blank(x, y_in) && pens_look_same_on_blank(pens_[cell(x, y_in)[1]], pen_)) ++x;
    if (x == kColumns) x = 0;
    move_to(x, lines > 0 ? bottom : top, out);
    for (int i = 0; i < n; ++i) out.put(lines > 0 ? "\n" : "\x1bM");
  } else if (caps_.insert_delete_lines) {
    // Lines deleted at one end of the rows and as many inserted at the
    // other: the rows below the bottom come back where they were. Below the
    // last row of the terminal nothing needs to come back.
    bool to_terminal_end = term_bottom == caps_.rows - 1;
    auto lines_at = [&](int row, const char* what) {
      move_to_line_start(row, out);
      for (int i = 0; i < n; ++i) out.put(what);
    };
    if (lines > 0) {
      lines_at(term_top, "\x1b[M");
      if (!to_terminal_end) lines_at(term_bottom - n + 1, "\x1b[L");
    } else {
      if (!to_terminal_end) lines_at(term_bottom - n + 1, "\x1b[M");
      lines_at(term_top, "\x1b[L");
    }
  }

  // What the terminal now shows: the rows moved, the rows let in erased
  // to the current background (where erasing does that).
  Shown fresh{0x20, caps_.erase_uses_background && pen_erases(), pen_};
  if (lines > 0) {
    for (int y = top; y <= bottom - n; ++y)
      std::memcpy(&shown_[y * kColumns], &shown_[(y + n) * kColumns], sizeof(Shown) * kColumns);
    for (int y = bottom - n + 1; y <= bottom; ++y)
      for (int x = 0; x < kColumns; ++x) shown_[y * kColumns + x] = fresh;
  } else {
    for (int y = bottom; y >= top + n; --y)
      std::memcpy(&shown_[y * kColumns], &shown_[(y - n) * kColumns], sizeof(Shown) * kColumns);
    for (int y = top; y < top + n; ++y)
      for (int x = 0; x < kColumns; ++x) shown_[y * kColumns + x] = fresh;
  }
}

// A row whose cells show another background than the one they are to have
// (the row a scroll let in, erased in the pen of the row drawn before) may
// be shorter to erase once to the end of the line in its own background and
// then write only its text: both ways are drawn and the shorter is sent.
void ScreenWriter::draw_row(int y, int first, TerminalIo& out) {
  if (first == kColumns) return;
  const Pen& tail_pen = pens_[cell(kColumns - 1, y)[1]];
  // Worth a try only where many blanks show as blanks of another look, as
  // the last one does.
  int wrong_blanks = 0;
  if (caps_.erase_uses_background && is_blank(kColumns - 1, y) && erasable(tail_pen) &&
      shown_[y * kColumns + kColumns - 1].glyph == 0x20 && differs(kColumns - 1, y))
    for (int x = first; x < kColumns; ++x) {
      const Shown& shown = shown_[y * kColumns + x];
      wrong_blanks += shown.glyph == 0x20 && is_blank(x, y) && differs(x, y) &&
                      pens_look_same_on_blank(pens_[cell(x, y)[1]], tail_pen);
    }
  if (wrong_blanks < 8) {
    draw_cells(y, first, out);
    return;
  }
  RowState before = save_row(y);
  scratch_text_.clear();
  draw_cells(y, first, scratch_);
  scratch_.flush();
  std::string plain;
  plain.swap(scratch_text_);
  RowState after_plain = save_row(y);

  restore_row(y, before);
  move_to(first, y, scratch_);
  erase(first, y, kColumns - first, true, tail_pen, scratch_);
  draw_cells(y, first_change(y), scratch_);
  scratch_.flush();
  if (scratch_text_.size() < plain.size()) {
    out.put(scratch_text_.data(), scratch_text_.size());
  } else {
    restore_row(y, after_plain);
    out.put(plain.data(), plain.size());
  }
}

ScreenWriter::RowState ScreenWriter::save_row(int y) const {
  RowState r;
  std::memcpy(r.shown, &shown_[y * kColumns], sizeof r.shown);
  r.pen = pen_;
  r.pen_known = pen_known_;
  r.flipped = flipped_;
  r.cursor_x = cursor_x_;
  r.cursor_y = cursor_y_;
  return r;
}

void ScreenWriter::restore_row(int y, const RowState& r) {
  std::memcpy(&shown_[y * kColumns], r.shown, sizeof r.shown);
  pen_ = r.pen;
  pen_known_ = r.pen_known;
  flipped_ = r.flipped;
  cursor_x_ = r.cursor_x;
  cursor_y_ = r.cursor_y;
}

void ScreenWriter::draw_cells(int y, int first, TerminalIo& out) {
  if (first == kColumns) return;

  // The blanks at the end of the row that look alike: one erase to the end
  // of the line instead of writing each.
  int erase_from = kColumns;
  if (caps_.erase_uses_background && is_blank(kColumns - 1, y)) {
    const Pen& tail_pen = pens_[cell(kColumns - 1, y)[1]];
    int tail = kColumns - 1;
    while (tail > 0 && is_blank(tail - 1, y) && pens_look_same_on_blank(pens_[cell(tail - 1, y)[1]], tail_pen)) --tail;
    if (erasable(tail_pen)) {
      int x = tail > first ? tail : first;
      while (x < kColumns && !differs(x, y)) ++x;
      if (kColumns - x > 3) erase_from = x;
    }
  }

  for (int x = first; x < erase_from;) {
    if (!differs(x, y)) {
      ++x;
      continue;
    }
    if (caps_.erase_uses_background && is_blank(x, y) && erasable(pens_[cell(x, y)[1]])) {
      const Pen& run_pen = pens_[cell(x, y)[1]];
      int run = 1;
      while (x + run < erase_from && is_blank(x + run, y) && pens_look_same_on_blank(pens_[cell(x + run, y)[1]], run_pen))
        ++run;
      if (run >= 10) {  // shorter than erase-and-skip below that
        move_to(x, y, out);
        erase(x, y, run, false, pens_[cell(x, y)[1]], out);
        x += run;
        continue;
      }
    }
    move_to(x, y, out);
    put_cell(x, y, out);
    ++x;
    if (caps_.repeats != Repeats::None && x + 1 < erase_from) {
      uint8_t a = cell(x - 1, y)[0], b = cell(x, y)[0];
      if (a == b || (blank_glyph(a) && blank_glyph(b))) x += repeat_cell(x - 1, y, erase_from, out);
    }
  }
  if (erase_from < kColumns) {
    move_to(erase_from, y, out);
    erase(erase_from, y, kColumns - erase_from, true, pens_[cell(erase_from, y)[1]], out);
  }
}

// After the cell at `x` was written: the same cell again to its right
// (a rule, a frame's side, a row of blanks that cannot be erased) goes out
// as one REP where that is shorter. Returns the cells it wrote.
int ScreenWriter::repeat_cell(int x, int y, int end, TerminalIo& out) {
  const uint8_t* c = cell(x, y);
  bool blank = blank_glyph(c[0]);
  const Pen& pen = pens_[c[1]];
  int run = 0;
  while (x + 1 + run < end) {
    const uint8_t* next = cell(x + 1 + run, y);
    bool same = blank ? blank_glyph(next[0]) && pens_look_same_on_blank(pens_[next[1]], pen)
                      : next[0] == c[0] && pens_[next[1]] == pen;
    if (!same) break;
    ++run;
  }
  if (run < 2 || (caps_.repeats == Repeats::Ascii && !blank && (c[0] < 0x21 || c[0] > 0x7E))) return 0;
  size_t glyph_bytes = blank ? 1 : std::strlen(cp437_utf8(c[0]));
  size_t rep_bytes = run < 10 ? 4 : 5;  // ESC [ n b; a row has fewer than 100 cells
  if (rep_bytes >= glyph_bytes * static_cast<size_t>(run)) return 0;
  Motion m;
  m.add_csi(run, 'b');
  out.put(m.text, m.length);
  for (int i = 1; i <= run; ++i) shown_[y * kColumns + x + i] = shown_[y * kColumns + x];
  int tx = origin_.x + x + run;
  cursor_x_ = tx + 1 < caps_.columns ? tx + 1 : -1;
  return run;
}

// `x`, `y`: a cell of the screen; the cursor is kept in terminal cells.
void ScreenWriter::move_to(int x, int y, TerminalIo& out) {
  int tx = origin_.x + x, ty = origin_.y + y;
  if (cursor_x_ == tx && cursor_y_ == ty) return;
  Motion best;  // absolute: always works
  best.add("\x1b[");
  if (tx > 0 || ty > 0) best.add_number(ty + 1);
  if (tx > 0) {
    best.add(";");
    best.add_number(tx + 1);
  }
  best.add("H");

  Motion m;
  auto consider = [&](const Motion& candidate) {
    if (candidate.length < best.length) best = candidate;
  };
  if (cursor_y_ == ty && cursor_x_ >= 0 && tx > cursor_x_) {
    m = Motion();
    m.add_csi(tx - cursor_x_, 'C');
    consider(m);
    // Writing the cells in between again is shorter for small gaps, when
    // they already show the right thing in the current pen.
    int gap = tx - cursor_x_;
    int from = cursor_x_ - origin_.x;  // the screen column the cursor is on
    if (gap <= 4 && pen_known_ && from >= 0) {
      Motion rewrite;
      bool ok = true;
      for (int i = from; i < x && ok; ++i) {
        const uint8_t* c = cell(i, y);
        bool blank = blank_glyph(c[0]);
        ok = !differs(i, y) && (blank || (c[0] > 0x20 && c[0] < 0x7F)) &&
             (blank ? pens_look_same_on_blank(pen_, pens_[c[1]]) : pen_ == pens_[c[1]]);
        if (ok) rewrite.text[rewrite.length++] = blank ? ' ' : static_cast<char>(c[0]);
      }
      if (ok) consider(rewrite);
    }
  } else if (cursor_y_ == ty && cursor_x_ >= 0 && tx < cursor_x_) {
    m = Motion();
    m.add_csi(cursor_x_ - tx, 'D');
    consider(m);
  }
  if (cursor_y_ == ty) {
    m = Motion();
    m.add("\r");
    if (tx > 0) m.add_csi(tx, 'C');
    consider(m);
  }
  if (cursor_x_ >= 0 && cursor_y_ >= 0 && cursor_y_ != ty && vertical_move_reaches(ty)) {
    // Up or down, then along the row.
    m = Motion();
    m.add_csi(std::abs(ty - cursor_y_), ty < cursor_y_ ? 'A' : 'B');
    if (tx > cursor_x_) m.add_csi(tx - cursor_x_, 'C');
    if (tx < cursor_x_) m.add_csi(cursor_x_ - tx, 'D');
    consider(m);
  }
  if (cursor_y_ >= 0 && ty == cursor_y_ + 1 && line_feed_moves_down()) {
    m = Motion();
    if (cursor_x_ == tx) {
      m.add("\n");
    } else {
      m.add("\r\n");
      if (tx > 0) m.add_csi(tx, 'C');
    }
    consider(m);
  }
  out.put(best.text, best.length);
  cursor_x_ = tx;
  cursor_y_ = ty;
}

// Cursor up and down stop at the scroll region's margin when they start
// inside it: true when a move from the cursor's row to `ty` crosses none.
bool ScreenWriter::vertical_move_reaches(int ty) const {
  if (!region_known_) return false;
  if (ty > cursor_y_) return cursor_y_ > region_bottom_ || ty <= region_bottom_;
  return cursor_y_ < region_top_ || ty >= region_top_;
}

// To the first column of terminal row `ty`.
void ScreenWriter::move_to_line_start(int ty, TerminalIo& out) {
  if (cursor_y_ == ty && cursor_x_ == 0) return;
  if (cursor_y_ == ty)
    out.put("\r");
  else if (cursor_y_ >= 0 && ty == cursor_y_ + 1 && line_feed_moves_down())
    out.put("\r\n");
  else {
    Motion m;
    m.add_csi(ty + 1, 'H');
    out.put(m.text, m.length);
  }
  cursor_x_ = 0;
  cursor_y_ = ty;
}

namespace {

// The same look, held the other way: reverse toggled, colours swapped.
Pen flipped(Pen p) {
  p.flags ^= kPenReverse;
  std::swap(p.fg, p.bg);
  return p;
}

// Where pens have colours of their own, reverse video only swaps them.
bool colours_swap_under_reverse(ColourDepth depth) {
  return depth == ColourDepth::Direct || depth == ColourDepth::Palette256 || depth == ColourDepth::Basic16;
}

}  // namespace

bool ScreenWriter::pen_erases() const { return pen_known_ && !flipped_ && erasable(pen_); }

void ScreenWriter::use_pen(const Pen& pen, bool for_blank, TerminalIo& out, bool for_erase) {
  bool state_fits = !(for_erase && flipped_);
  if (pen_known_ && state_fits && (pen_ == pen || (for_blank && pens_look_same_on_blank(pen_, pen)))) return;
  Pen state = flipped_ ? flipped(pen_) : pen_;  // the terminal's own SGR state
  char sgr[96];
  size_t n = sgr_change(pen_known_ ? &state : nullptr, pen, depth_, sgr);
  if (pen_known_ && !for_erase && colours_swap_under_reverse(depth_)) {
    Pen toggled = state;
    toggled.flags ^= kPenReverse;
    const char* toggle = (state.flags & kPenReverse) ? "\x1b[27m" : "\x1b[7m";
    if ((toggled == pen || toggled == flipped(pen)) && std::strlen(toggle) < n) {
      out.put(toggle);
      pen_ = pen;
      flipped_ = toggled != pen;
      return;
    }
  }
  out.put(sgr, n);
  pen_ = pen;
  pen_known_ = true;
  flipped_ = false;
}

void ScreenWriter::put_cell(int x, int y, TerminalIo& out) {
  const uint8_t* c = cell(x, y);
  bool blank = blank_glyph(c[0]);
  use_pen(pens_[c[1]], blank, out);
  if (blank)
    out.put_char(' ');
  else
    out.put(cp437_utf8(c[0]));
  shown_[y * kColumns + x] = Shown{blank ? uint8_t{0x20} : c[0], true, pen_};
  // At the right edge, with autowrap off, the cursor stays on the last
  // column; which one terminals report there differs, so forget it.
  int tx = origin_.x + x;
  cursor_x_ = tx + 1 < caps_.columns ? tx + 1 : -1;
}

void ScreenWriter::erase(int x, int y, int count, bool to_end_of_line, const Pen& pen, TerminalIo& out) {
  use_pen(pen, true, out, true);
  if (to_end_of_line && caps_.columns == kColumns) {
    out.put("\x1b[K");
  } else {
    Motion m;
    m.add_csi(count, 'X');
    out.put(m.text, m.length);
  }
  for (int i = 0; i < count; ++i) shown_[y * kColumns + x + i] = Shown{0x20, true, pen_};
}

void ScreenWriter::show_cursor(int rows, TerminalIo& out) {
  CursorLook look = image_->cursor;
  if (image_->cursor_col >= kColumns || image_->cursor_row >= rows) look = CursorLook::Hidden;
  if (look == CursorLook::Hidden) {
    if (!cursor_visible_known_ || cursor_visible_) out.put("\x1b[?25l");
    cursor_visible_known_ = true;
    cursor_visible_ = false;
    return;
  }
  move_to(image_->cursor_col, image_->cursor_row, out);
  if (caps_.cursor_shapes != CursorShapes::None && (!shape_known_ || shape_ != look)) {
    bool block = look == CursorLook::Block;
    if (caps_.cursor_shapes == CursorShapes::Decscusr)
      out.put(block ? "\x1b[1 q" : "\x1b[3 q");  // blinking, as the PC's cursor
    else
      out.put(block ? "\x1b[?6c" : "\x1b[?2c");
    shape_ = look;
    shape_known_ = true;
  }
  if (!cursor_visible_known_ || !cursor_visible_) out.put("\x1b[?25h");
  cursor_visible_known_ = true;
  cursor_visible_ = true;
}

}  // namespace pc
