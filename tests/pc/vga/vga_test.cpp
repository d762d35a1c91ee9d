/*
 * Tests the emulated VGA from the outside, through BIOS calls, ports and the frame memory, and
 * then looks at the registers, pixels or PNG that result. Tests that touch the machine hold a
 * MachineGuard and set mode 13h before drawing or timing, since the mode set loads the palette and
 * clears the frame. The hash and PNG reader here serve as independent checks on the palette and
 * the snapshot.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/crt/crt.h"
#include "pc/host/headless/headless_host.h"
#include "pc/ports.h"
#include "pc/vga/default_palette.h"
#include "pc/vga/font8x8.h"
#include "pc/vga/frame_png.h"
#include "tests/support/machine_guard.h"

namespace {

// A plain SHA-1, for checking the default palette against its known digest.
std::string sha1_hex(const std::vector<uint8_t>& data) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::vector<uint8_t> m = data;
  // The length is taken from the unpadded data, in bits.
  uint64_t bits = uint64_t{data.size()} * 8;
  // Padding fills the last block: 768 palette bytes get 80h, 55 zeros and 8 length bytes, making
  // 832, or 13 blocks of 64.
  m.push_back(0x80);
  while (m.size() % 64 != 56) m.push_back(0);
  // The length goes in with its highest byte first.
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<uint8_t>(bits >> (i * 8)));
  auto rol = [](uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t{m[off + i * 4]} << 24 | uint32_t{m[off + i * 4 + 1]} << 16 | uint32_t{m[off + i * 4 + 2]} << 8 |
             m[off + i * 4 + 3];
    for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f, k;
      if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
      else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
      else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      else f = b ^ c ^ d, k = 0xCA62C1D6;
      uint32_t t = rol(a, 5) + f + e + k + w[i];
      e = d, d = c, c = rol(b, 30), b = a, a = t;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
  }
  // Five words of 8 hex digits and a final null. Each print's null is overwritten by the next
  // word.
  char out[41];
  for (int i = 0; i < 5; ++i) std::snprintf(out + i * 8, 9, "%08x", h[i]);
  return out;
}

void set_mode(uint8_t mode) {
  pc::Regs r;
  r.ah = 0x00, r.al = mode;
  pc::int10(r);
}

TEST(VgaPalette, DefaultPaletteHasTheKnownDigestAndIsLoadedByModeSet) {
  // A known test vector comes first, so a failure below points at the palette and not at the hash.
  EXPECT_EQ(sha1_hex({'a', 'b', 'c'}), "a9993e364706816aba3e25717850c26c9cd0d89d");  // the digest itself
  uint8_t dac[256][3];
  pc::load_default_palette(dac);
  std::vector<uint8_t> bytes(&dac[0][0], &dac[0][0] + 768);
  EXPECT_EQ(sha1_hex(bytes), "2e5f1e203a6d803b8e2ef3232582a2e2ff8b9e8e");
  EXPECT_EQ(dac[6][0], 0x2A);  // brown
  EXPECT_EQ(dac[6][1], 0x15);

  pc::MachineGuard guard;
  // Frame and palette are spoiled beforehand, so that the checks can pass only if the mode set
  // restores them.
  pc::machine().vga.frame[1234] = 9;
  pc::machine().vga.dac[40][0] = 1;
  set_mode(0x13);
  EXPECT_EQ(std::memcmp(pc::machine().vga.dac, dac, sizeof dac), 0);
  EXPECT_EQ(pc::machine().vga.frame[1234], 0);
  pc::machine().vga.frame[1234] = 9;
  set_mode(0x93);  // bit 7: keep the memory
  EXPECT_EQ(pc::machine().vga.frame[1234], 9);
}

TEST(VgaPalette, DacPortsAndBiosServicesShareTheRegisters) {
  pc::MachineGuard guard;
  set_mode(0x13);
  // Writes: three components per register, masked to 6 bits, the index
  // advancing and wrapping from 255 to 0.
  pc::port_out(0x3C8, 255);
  // 41h masked to 6 bits is 1. The first three values fill register 255, the next three register
  // 0.
  for (uint8_t v : {0x41, 2, 3, 4, 5, 6}) pc::port_out(0x3C9, v);
  const uint8_t(*dac)[3] = pc::machine().vga.dac;
  EXPECT_EQ(dac[255][0], 1);
  EXPECT_EQ(dac[255][2], 3);
  EXPECT_EQ(dac[0][0], 4);
  EXPECT_EQ(dac[0][2], 6);
  // Reads go the same way from 3C7h.
  pc::port_out(0x3C7, 255);
  uint8_t got[6];
  for (uint8_t& g : got) g = pc::port_in(0x3C9);
  EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  // The BIOS sees and sets the same registers.
  pc::Regs r;
  // Function 1015h reads one register, here number 0, which the port writes left at 4, 5, 6: red
  // comes back in DH, blue in CL.
  r.ah = 0x10, r.al = 0x15, r.bl = 0;
  pc::int10(r);
  EXPECT_EQ(r.dh, 4);
  EXPECT_EQ(r.cl, 6);
  uint8_t table[6] = {10, 11, 12, 13, 14, 15};
  r = pc::Regs();
  // Function 1012h writes a block: BX is the first register, CX the count, ES:DX the table of
  // triples.
  r.ah = 0x10, r.al = 0x12, r.set_bx(100), r.set_cx(2), r.es_dx = table;
  pc::int10(r);
  // Register 101 takes the second triple, so its red is 13.
  pc::port_out(0x3C7, 101);
  EXPECT_EQ(pc::port_in(0x3C9), 13);
  uint8_t back[6] = {};
  r = pc::Regs();
  r.ah = 0x10, r.al = 0x17, r.set_bx(100), r.set_cx(2), r.es_dx = back;
  pc::int10(r);
  EXPECT_EQ(std::memcmp(back, table, 6), 0);
  // The PEL mask.
  pc::port_out(0x3C6, 0x0F);
  EXPECT_EQ(pc::port_in(0x3C6), 0x0F);
}

TEST(VgaRetrace, WaitsSleepAt70HzAndPresentEachRetrace) {
  pc::MachineGuard guard;
  set_mode(0x13);
  int presents_before = pc::headless_host()->presents();
  uint64_t start = pc::now_ms();
  long reads = 0;
  // Each pass waits for bit 3 to clear and then to set, so it ends at the start of a new retrace,
  // even when it began inside one.
  for (int frame = 0; frame < 140; ++frame) {
    while (pc::port_in(0x3DA) & 0x08) ++reads;
    while (!(pc::port_in(0x3DA) & 0x08)) ++reads;
  }
  uint64_t elapsed = pc::now_ms() - start;
  EXPECT_GE(elapsed, 1985u);  // 140 frames at 70 Hz: two seconds
  EXPECT_LE(elapsed, 2015u);
  // A busy loop would read the port far more often than four times a frame.
  EXPECT_LT(reads, 140 * 4);  // the waits slept instead of polling
  EXPECT_GE(pc::headless_host()->presents() - presents_before, 140);
}

TEST(VgaText, CaptionsDrawGlyphsOnThe40By25Grid) {
  pc::MachineGuard guard;
  set_mode(0x13);
  // Text positions count from 1, so 12,12 is cell 11,11 counted from 0, with its top left pixel at
  // 88,88.
  pc::crt::gotoxy(12, 12);
  pc::crt::write("Hi");
  const uint8_t* frame = pc::machine().vga.frame;
  // Counts the pixels that are not colour 0 in one 8 by 8 cell; column and row count from 0.
  auto cell_pixels = [&](int col, int row) {
    int lit = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) lit += frame[(row * 8 + y) * 320 + col * 8 + x] != 0;
    return lit;
  };
  EXPECT_GT(cell_pixels(11, 11), 0);
  EXPECT_GT(cell_pixels(12, 11), 0);
  EXPECT_EQ(cell_pixels(13, 11), 0);
  EXPECT_EQ(cell_pixels(11, 10), 0);
  // The glyph drawn is the font's, in the text attribute's colour.
  const uint8_t* h = pc::font8x8_glyph('H');
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(frame[(88 + y) * 320 + 88 + x], (h[y] & (0x80 >> x)) ? 7 : 0) << x << "," << y;
}

TEST(VgaFont, PrintableGlyphsAreDistinctAndOnlyTheBlankIsEmpty) {
  std::set<std::vector<uint8_t>> seen;
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    const uint8_t* g = pc::font8x8_glyph(static_cast<uint8_t>(ch));
    std::vector<uint8_t> rows(g, g + 8);
    bool blank = true;
    for (uint8_t row : rows) blank = blank && row == 0;
    EXPECT_EQ(blank, ch == 0x20) << "character " << ch;
    // The insert reports false when an equal glyph is already in the set.
    EXPECT_TRUE(seen.insert(rows).second) << "character " << ch << " looks like another";
  }
}

// Reads a PNG back: width, height and RGB bytes.
bool read_png(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgb) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format must be set between the two read calls and before the size is computed: it makes
  // libpng convert to three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST(VgaSnapshot, PngShowsTheLastMode13hFrameThroughItsRegisters) {
  pc::MachineGuard guard;
  std::string path = ::testing::TempDir() + "vga_snapshot_test.png";
  // A file left by an earlier run must not stand in for this one's output.
  std::remove(path.c_str());
  EXPECT_FALSE(pc::write_frame_png(path));  // never in mode 13h: nothing to show
  set_mode(0x13);
  pc::machine().vga.frame[0] = 4;              // red 2Ah
  pc::machine().vga.frame[199 * 320 + 319] = 200;
  pc::port_out(0x3C8, 200);
  for (uint8_t v : {63, 32, 1}) pc::port_out(0x3C9, v);
  set_mode(0x03);  // leaving mode 13h keeps the picture
  // Changed after mode 13h was left, so it must not show: the PNG still has 255 for this red.
  pc::machine().vga.dac[200][0] = 0;
  ASSERT_TRUE(pc::write_frame_png(path));
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(read_png(path, w, h, rgb));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  // 6-bit values scale to 8 bits with rounding: 42 gives 10741 / 63 = 170, and 1 gives 286 / 63 =
  // 4.
  EXPECT_EQ(rgb[0], (42 * 255 + 31) / 63);
  EXPECT_EQ(rgb[1], 0);
  size_t last = (199 * 320 + 319) * 3;
  EXPECT_EQ(rgb[last], 255);  // 63 becomes 255
  EXPECT_EQ(rgb[last + 1], (32 * 255 + 31) / 63);
  EXPECT_EQ(rgb[last + 2], 4);
  std::remove(path.c_str());
}

}  // namespace
