#include "pc/vga/png_module.h"

#include <png.h>

#include <cstdio>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pc {
namespace {

// The picture's colours when there are at most 256 of them (a text screen
// has 16, a mode-13h frame at most 256): then it is written with a palette,
// a quarter of the size or less.
bool find_palette(int width, int height, const uint32_t* rgb, std::vector<uint32_t>& colours,
                  std::vector<uint8_t>& indices) {
  std::unordered_map<uint32_t, uint8_t> index;
  size_t count = static_cast<size_t>(width) * height;
  indices.resize(count);
  for (size_t i = 0; i < count; ++i) {
    auto it = index.find(rgb[i]);
    if (it == index.end()) {
      if (colours.size() == 256) return false;
      it = index.emplace(rgb[i], static_cast<uint8_t>(colours.size())).first;
      colours.push_back(rgb[i]);
    }
    indices[i] = it->second;
  }
  return true;
}

// What goes into the file: the size, and either palette indices or RGB.
struct Encoding {
  int width = 0, height = 0, depth = 8;
  bool paletted = false;
  std::vector<png_color> palette;
  std::vector<uint8_t> indices;
  const uint32_t* rgb = nullptr;
};

bool encode(std::FILE* f, const Encoding& e) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(e.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(e.width), static_cast<png_uint_32>(e.height), e.depth,
               e.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (e.paletted) png_set_PLTE(png, info, e.palette.data(), static_cast<int>(e.palette.size()));
  png_write_info(png, info);
  if (e.paletted && e.depth < 8) png_set_packing(png);  // one index a byte in, packed in the file
  for (int y = 0; y < e.height; ++y) {
    const size_t line = static_cast<size_t>(y) * e.width;
    if (e.paletted) {
      png_write_row(png, e.indices.data() + line);
      continue;
    }
    for (int x = 0; x < e.width; ++x) {
      uint32_t c = e.rgb[line + x];
      row[x * 3] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_png(std::FILE* f, int width, int height, const uint32_t* rgb) {
  Encoding e;
  e.width = width, e.height = height, e.rgb = rgb;
  std::vector<uint32_t> colours;
  e.paletted = find_palette(width, height, rgb, colours, e.indices);
  if (e.paletted) {
    size_t n = colours.size();
    e.depth = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
    for (uint32_t c : colours)
      e.palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  }
  return encode(f, e);
}

}  // namespace
}  // namespace pc

extern "C" bool vellum_write_rgb_png(const char* path, int width, int height, const uint32_t* rgb) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = pc::write_png(f, width, height, rgb);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path);
  return ok;
}

// The entry has the type the loader takes it as.
static_assert(std::is_same_v<decltype(&vellum_write_rgb_png), pc::WriteRgbPng>);
