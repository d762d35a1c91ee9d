// Snapshots of the screen: the text screen as readable text, and as a
// picture in the VGA's 8 x 16 font, checked pixel for pixel against a
// golden picture (VELLUM_UPDATE_GOLDEN=1 rewrites it, for review).
#include "pc/text/text_snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/machine.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"

namespace {

TEST(Snapshot, TextShowsGlyphsAndAttributes) {
  pc::MachineGuard guard;
  uint8_t* mem = pc::text_cells();
  mem[0] = 0x01, mem[1] = 0x1F;
  mem[2] = 0xC9, mem[3] = 0x70;
  std::string snap = pc::text_snapshot();
  EXPECT_EQ(snap.substr(0, snap.find('\n')).substr(0, 6), "\u263A\u2554");
  size_t attrs = snap.find("\n\n") + 2;
  EXPECT_EQ(snap.substr(attrs, 6), "1F7007");
}

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Decodes a PNG to RGB bytes; false when it is no PNG.
bool read_png(const std::string& path, Png& out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width), out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

std::string temp_path(const char* name) { return ::testing::TempDir() + name; }

void put(int col, int row, uint8_t ch, uint8_t attr) {
  uint8_t* cell = pc::text_cells() + (row * 80 + col) * 2;
  cell[0] = ch, cell[1] = attr;
}

void put_text(int col, int row, const char* s, uint8_t attr) {
  for (; *s; ++s) put(col++, row, static_cast<uint8_t>(*s), attr);
}

// Every glyph, and every foreground on every background with the blink
// switch off (bright backgrounds), on a 25-row screen.
TEST(Snapshot, PngOfTheTextScreenMatchesTheGoldenPicture) {
  pc::MachineGuard guard;
  pc::video_state().blink = false;
  for (int x = 0; x < 80; ++x) put(x, 0, ' ', 0x1F);
  put_text(2, 0, "Text snapshot: the 256 glyphs, 16 x 16 attributes", 0x1F);
  for (int ch = 0; ch < 256; ++ch) put(8 + (ch % 32) * 2, 1 + ch / 32, static_cast<uint8_t>(ch), 0x0F);
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      uint8_t attr = static_cast<uint8_t>(bg << 4 | fg);
      put(16 + fg * 3, 9 + bg, 'A', attr);
      put(17 + fg * 3, 9 + bg, 0xDC, attr);  // the lower half in the foreground
    }
  std::string path = temp_path("text_snapshot_test.png");
  ASSERT_TRUE(pc::write_snapshot(path));
  Png got;
  ASSERT_TRUE(read_png(path, got));
  std::remove(path.c_str());

  std::string here = __FILE__;
  std::string golden = here.substr(0, here.rfind('/')) + "/golden/text_screen.png";
  const char* update = std::getenv("VELLUM_UPDATE_GOLDEN");
  if (update && *update == '1') {
    ASSERT_TRUE(pc::write_snapshot(golden));
    return;
  }
  Png want;
  ASSERT_TRUE(read_png(golden, want)) << "no golden picture " << golden
                                      << " (run with VELLUM_UPDATE_GOLDEN=1 and look at it)";
  ASSERT_EQ(got.width, 640);
  ASSERT_EQ(got.height, 400);
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  int wrong = 0;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      size_t i = (static_cast<size_t>(y) * got.width + x) * 3;
      if (std::memcmp(&got.rgb[i], &want.rgb[i], 3) != 0 && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " (cell " << x / 8 << "," << y / 16 << ") differs from "
                      << golden;
    }
  EXPECT_EQ(wrong, 0);
}

// A picture shows mode 13h when the program was in it, even back in text
// mode at its end; else the text screen, as tall as its rows.
TEST(Snapshot, PngShowsTheTextScreenUnlessTheProgramShowedMode13h) {
  std::string path = temp_path("text_snapshot_kind.png");
  Png png;
  {
    pc::MachineGuard guard;
    pc::set_text_rows(50);
    ASSERT_TRUE(pc::write_snapshot(path));
    ASSERT_TRUE(read_png(path, png));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 800);
  }
  {
    pc::MachineGuard guard;
    pc::set_video_mode(0x13);
    pc::machine().vga.frame[0] = 4;
    pc::set_video_mode(0x03);
    ASSERT_TRUE(pc::write_snapshot(path));
    ASSERT_TRUE(read_png(path, png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_EQ(png.rgb[0], 0xAA);  // the frame's red, not the text screen's black
    EXPECT_FALSE(pc::write_snapshot(::testing::TempDir() + "no-such-folder/x.png"));
  }
  std::remove(path.c_str());
}

}  // namespace
