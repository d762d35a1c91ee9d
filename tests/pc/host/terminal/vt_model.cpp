#include "tests/pc/host/terminal/vt_model.h"

#include <cstdlib>
#include <sstream>

namespace pc::test {

VtModel::VtModel(int columns, int rows, bool bce)
    : columns_(columns), rows_(rows), bce_(bce), cells_(static_cast<size_t>(columns * rows)), bottom_(rows - 1) {}

void VtModel::erase_cell(int x, int y) {
  VtCell& c = cells_[y * columns_ + x];
  c.codepoint = ' ';
  c.look = VtLook();
  if (bce_) c.look.bg = pen_.bg;
  // Terminals differ in what they fill with under reverse video.
  if (bce_ && pen_.reverse && pen_.bg != "default" && !erase_reverse_reported_) {
    errors_.push_back("an erase under reverse video");
    erase_reverse_reported_ = true;
  }
}

void VtModel::scroll_up() {
  for (int y = top_; y < bottom_; ++y)
    for (int x = 0; x < columns_; ++x) cells_[y * columns_ + x] = cells_[(y + 1) * columns_ + x];
  for (int x = 0; x < columns_; ++x) erase_cell(x, bottom_);
}

void VtModel::scroll_down() {
  for (int y = bottom_; y > top_; --y)
    for (int x = 0; x < columns_; ++x) cells_[y * columns_ + x] = cells_[(y - 1) * columns_ + x];
  for (int x = 0; x < columns_; ++x) erase_cell(x, top_);
}

// IL and DL act on the rows from the cursor's to the region's bottom and
// put the cursor on the first column.
void VtModel::insert_lines(int n) {
  if (y_ < top_ || y_ > bottom_) return;
  for (int i = 0; i < n; ++i) {
    for (int y = bottom_; y > y_; --y)
      for (int x = 0; x < columns_; ++x) cells_[y * columns_ + x] = cells_[(y - 1) * columns_ + x];
    for (int x = 0; x < columns_; ++x) erase_cell(x, y_);
  }
  x_ = 0;
}

void VtModel::delete_lines(int n) {
  if (y_ < top_ || y_ > bottom_) return;
  for (int i = 0; i < n; ++i) {
    for (int y = y_; y < bottom_; ++y)
      for (int x = 0; x < columns_; ++x) cells_[y * columns_ + x] = cells_[(y + 1) * columns_ + x];
    for (int x = 0; x < columns_; ++x) erase_cell(x, bottom_);
  }
  x_ = 0;
}

void VtModel::put(uint32_t cp) {
  last_printed_ = cp;
  VtCell& c = cells_[y_ * columns_ + x_];
  c.codepoint = cp;
  c.look = pen_;
  if (x_ < columns_ - 1) ++x_;  // autowrap is off: the last column is written over
}

void VtModel::feed(const std::string& bytes) {
  for (char ch : bytes) {
    uint8_t b = static_cast<uint8_t>(ch);
    if (!pending_.empty()) {
      pending_ += ch;
      uint8_t lead = static_cast<uint8_t>(pending_[0]);
      if (lead == 0x1b) {
        if (pending_.size() == 2) {
          if (ch == '[') continue;
          last_printed_ = 0;
          if (ch == 'M') {
            if (y_ == top_) scroll_down();
            else if (y_ > 0) --y_;
          } else {
            errors_.push_back("ESC " + std::string(1, ch));
          }
          pending_.clear();
          continue;
        }
        if (b >= 0x40 && b <= 0x7e) {
          if (ch != 'b') last_printed_ = 0;
          csi(pending_.substr(2, pending_.size() - 3), ch);
          pending_.clear();
        }
        continue;
      }
      size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() == need) {
        uint32_t cp = lead & (0xFF >> (need + 1));
        for (size_t i = 1; i < need; ++i) cp = (cp << 6) | (static_cast<uint8_t>(pending_[i]) & 0x3F);
        put(cp);
        pending_.clear();
      }
      continue;
    }
    if (b == 0x1b || b >= 0xC0) {
      pending_ = ch;
    } else if (b == '\r') {
      x_ = 0;
      last_printed_ = 0;
    } else if (b == '\n') {
      last_printed_ = 0;
      if (y_ == bottom_) scroll_up();
      else if (y_ < rows_ - 1) ++y_;
    } else if (b == 0x07) {
    } else if (b >= 0x20 && b < 0x7f) {
      put(b);
    } else {
      errors_.push_back("control byte " + std::to_string(b));
    }
  }
}

namespace {

std::vector<int> numbers(const std::string& params) {
  std::vector<int> out;
  std::stringstream in(params);
  std::string item;
  while (std::getline(in, item, ';')) out.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  return out;
}

}  // namespace

void VtModel::csi(const std::string& params, char final) {
  if (!params.empty() && params[0] == '?') {
    if (params == "?25" && (final == 'h' || final == 'l')) cursor_visible_ = final == 'h';
    else if (!(final == 'h' || final == 'l' || final == 'c')) errors_.push_back("CSI " + params + final);
    return;
  }
  if (final == 'q' && !params.empty() && params.back() == ' ') return;  // cursor style
  std::vector<int> n = numbers(params);
  auto arg = [&](size_t i, int fallback) { return i < n.size() && n[i] > 0 ? n[i] : fallback; };
  switch (final) {
    case 'H':
      y_ = std::min(arg(0, 1), rows_) - 1;
      x_ = std::min(arg(1, 1), columns_) - 1;
      break;
    // Up and down stop at the region's margin when they start inside it.
    case 'A': y_ = std::max(y_ >= top_ ? top_ : 0, y_ - arg(0, 1)); break;
    case 'B': y_ = std::min(y_ <= bottom_ ? bottom_ : rows_ - 1, y_ + arg(0, 1)); break;
    case 'C': x_ = std::min(columns_ - 1, x_ + arg(0, 1)); break;
    case 'D': x_ = std::max(0, x_ - arg(0, 1)); break;
    case 'K':
      if (arg(0, 0) != 0) errors_.push_back("CSI " + params + "K");
      for (int x = x_; x < columns_; ++x) erase_cell(x, y_);
      break;
    case 'L': insert_lines(arg(0, 1)); break;
    case 'M': delete_lines(arg(0, 1)); break;
    case 'b':  // only straight after a character: what else counts differs between terminals
      if (last_printed_ == 0) errors_.push_back("REP with nothing printed before it");
      if (repeat_ascii_only_ && last_printed_ > 0x7E) errors_.push_back("REP of a character that is not ASCII");
      for (int i = 0; i < arg(0, 1) && last_printed_; ++i) put(last_printed_);
      break;
    case 'X':
      for (int x = x_; x < columns_ && x < x_ + arg(0, 1); ++x) erase_cell(x, y_);
      break;
    case 'J':
      if (arg(0, 0) != 2) errors_.push_back("CSI " + params + "J");
      for (int y = 0; y < rows_; ++y)
        for (int x = 0; x < columns_; ++x) erase_cell(x, y);
      break;
    case 'r':
      if (!regions_) errors_.push_back("a scroll region set on a terminal without them");
      top_ = arg(0, 1) - 1;
      bottom_ = arg(1, rows_) - 1;
      x_ = y_ = 0;
      break;
    case 'm': sgr(params); break;
    default: errors_.push_back("CSI " + params + final);
  }
}

void VtModel::sgr(const std::string& params) {
  std::vector<int> n = numbers(params);
  if (n.empty()) n.push_back(0);
  for (size_t i = 0; i < n.size(); ++i) {
    int p = n[i];
    if (p == 0) pen_ = VtLook();
    else if (p == 1) pen_.bold = true;
    else if (p == 22) pen_.bold = false;
    else if (p == 5) pen_.blink = true;
    else if (p == 25) pen_.blink = false;
    else if (p == 4) pen_.underline = true;
    else if (p == 24) pen_.underline = false;
    else if (p == 7) pen_.reverse = true;
    else if (p == 27) pen_.reverse = false;
    else if (p >= 30 && p <= 37) pen_.fg = "a:" + std::to_string(p - 30);
    else if (p >= 90 && p <= 97) pen_.fg = "a:" + std::to_string(p - 90 + 8);
    else if (p >= 40 && p <= 47) pen_.bg = "a:" + std::to_string(p - 40);
    else if (p >= 100 && p <= 107) pen_.bg = "a:" + std::to_string(p - 100 + 8);
    else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? pen_.fg : pen_.bg) = "p:" + std::to_string(n[i + 2]);
      i += 2;
    } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
      (p == 38 ? pen_.fg : pen_.bg) =
          "rgb:" + std::to_string(n[i + 2]) + "," + std::to_string(n[i + 3]) + "," + std::to_string(n[i + 4]);
      i += 4;
    } else {
      errors_.push_back("SGR " + params);
      return;
    }
  }
}

}  // namespace pc::test
