#include "pc/text/text_snapshot.h"

#include <cstdio>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/text/cp437.h"
#include "pc/text/text_geometry.h"
#include "pc/text/text_video.h"
#include "pc/vga/frame_png.h"
#include "pc/vga/text_rgb.h"
#include "pc/vga/vga_mode.h"

namespace pc {
namespace {

bool ends_with(const std::string& s, const char* tail) {
  std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

std::string text_row(int row) { return row_text(text_cells(), row); }

std::string row_text(const uint8_t* mem, int row) {
  std::string line;
  size_t keep = 0;
  for (int col = 0; col < kTextColumns; ++col) {
    uint8_t ch = mem[((row - 1) * kTextColumns + col) * 2];
    line += cp437_utf8(ch);
    if (ch != 0x20 && ch != 0x00 && ch != 0xFF) keep = line.size();
  }
  line.resize(keep);
  return line;
}

std::string text_snapshot() {
  const uint8_t* mem = text_cells();
  int rows = text_rows();
  std::string out;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) out += cp437_utf8(mem[(r * kTextColumns + c) * 2]);
    out += '\n';
  }
  out += '\n';
  static const char hex[] = "0123456789ABCDEF";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < kTextColumns; ++c) {
      uint8_t a = mem[(r * kTextColumns + c) * 2 + 1];
      out += hex[a >> 4];
      out += hex[a & 15];
    }
    out += '\n';
  }
  return out;
}

bool write_text_png(const std::string& path, std::string* error) {
  TextPicture text;
  text.cells = text_cells();
  text.rows = text_rows();
  text.blink = video_state().blink;
  text.mono_adapter = video_state().adapter == Adapter::Mono;
  int height = text.rows * kTextCellHeight;
  std::vector<uint32_t> rgb(static_cast<size_t>(kTextPixelWidth) * height);
  text_to_rgb(text, rgb.data());
  return write_rgb_png(path, kTextPixelWidth, height, rgb.data(), error);
}

bool write_snapshot(const std::string& path, std::string* error) {
  if (ends_with(path, ".png")) {
    const uint8_t* frame;
    const uint8_t(*dac)[3];
    uint8_t pel_mask;
    return vga_snapshot_source(&frame, &dac, &pel_mask) ? write_frame_png(path, error) : write_text_png(path, error);
  }
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  std::string s = text_snapshot();
  bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace pc
