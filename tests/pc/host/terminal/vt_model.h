// A small model of an ANSI terminal for the tests: it takes the bytes the
// terminal host sends and keeps the screen they make, so tests can compare
// that with the text memory. It understands exactly the sequences the host
// may send and records anything else as an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::test {

struct VtLook {
  std::string fg = "default", bg = "default";  // "rgb:r,g,b", "p:n" (palette), "a:n" (ANSI 0-15)
  bool bold = false, blink = false, underline = false, reverse = false;
  bool operator==(const VtLook&) const = default;
};

struct VtCell {
  uint32_t codepoint = ' ';
  VtLook look;
};

class VtModel {
 public:
  VtModel(int columns, int rows, bool erase_uses_background);
  // A terminal that has no scroll region: setting one is an error.
  void refuse_regions() { regions_ = false; }
  // A terminal whose REP repeats only ASCII characters (others: an error).
  void repeat_ascii_only() { repeat_ascii_only_ = true; }
  void feed(const std::string& bytes);
  void feed(const char* bytes, size_t length) { feed(std::string(bytes, length)); }

  const VtCell& at(int x, int y) const { return cells_[y * columns_ + x]; }
  int cursor_x() const { return x_; }
  int cursor_y() const { return y_; }
  bool cursor_visible() const { return cursor_visible_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  void put(uint32_t cp);
  void csi(const std::string& params, char final);
  void sgr(const std::string& params);
  void erase_cell(int x, int y);
  void scroll_up(), scroll_down();
  void insert_lines(int n), delete_lines(int n);

  int columns_, rows_;
  bool bce_;
  bool regions_ = true;
  bool repeat_ascii_only_ = false;
  std::vector<VtCell> cells_;
  int x_ = 0, y_ = 0, top_ = 0, bottom_;
  VtLook pen_;
  bool cursor_visible_ = true;
  std::vector<std::string> errors_;
  bool erase_reverse_reported_ = false;
  std::string pending_;  // an unfinished sequence or UTF-8 character
  uint32_t last_printed_ = 0;  // what REP repeats, 0: nothing printed just before
};

}  // namespace pc::test
