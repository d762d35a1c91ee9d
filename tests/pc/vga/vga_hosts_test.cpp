/*
 * Exercises the ways a picture reaches the user: half-block cells in a terminal, a switching host
 * that swaps between a text and a graphics host, and, when VELLUM_TEST_SDL_KEYS is defined, an SDL
 * window. The switching tests install a host in a guarded machine, set video modes through the
 * BIOS call, and compare one shared log string, so the order of calls across both inner hosts is
 * checked as well as the calls themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host/switching/switching_host.h"
#include "pc/host/termgfx/halfblock_picture.h"
#include "pc/machine.h"

#ifdef VELLUM_TEST_SDL_KEYS
#include "pc/host/sdl/sdl_host.h"
#include "pc/host/sdl/sdl_keys.h"
#include "pc/keyboard/keyboard.h"
#endif

namespace {

// A cell holds two pixels, one above the other, so 80 columns at 4:3 need 60 pixel rows, which is
// 30 text rows. With 100 rows the width is 200 * 4 / 3 = 266.7, rounded to 267.
TEST(HalfBlocks, PictureKeepsFourToThreeAndFitsTheTerminal) {
  struct Case {
    int columns, rows, want_columns, want_rows;
  } cases[] = {
      {80, 24, 64, 24},    // rows limit: 24 rows are 48 pixel rows, 64 columns wide
      {80, 50, 80, 30},    // columns limit
      {320, 100, 267, 100},
      {8, 3, 8, 3},
  };
  for (const Case& c : cases) {
    pc::HalfBlockLayout l = pc::fit_half_blocks(c.columns, c.rows);
    EXPECT_EQ(l.columns, c.want_columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(l.rows, c.want_rows) << c.columns << "x" << c.rows;
    EXPECT_LE(l.left + l.columns, c.columns);
    EXPECT_LE(l.top + l.rows, c.rows);
    // Spare columns are split evenly: 80 wide with a 64 wide picture gives a left margin of 8.
    EXPECT_EQ(l.left, (c.columns - l.columns) / 2);
  }
}

TEST(HalfBlocks, CellsAverageTheirPixelsAndOnlyChangesAreSent) {
  std::vector<uint32_t> rgb(320 * 200, 0);
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < 320; ++x) rgb[y * 320 + x] = 0xFF0000;  // lower half red
  pc::HalfBlockLayout l;  // one row of 4 cells
  l.columns = 4, l.rows = 1, l.left = 2, l.top = 0;
  std::vector<pc::HalfBlockCell> cells;
  pc::scale_to_cells(rgb.data(), l, cells);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].top, 0u);
  EXPECT_EQ(cells[0].bottom, 0xFF0000u);

  std::string out;
  // An empty previous frame makes every cell count as changed, so all four are sent.
  pc::diff_cells(l, {}, cells, false, out);
  EXPECT_NE(out.find("\x1b[38;2;0;0;0;48;2;255;0;0m"), std::string::npos) << out;
  // The second search starts one character past the first hit, so it finds only a repeated
  // foreground setting.
  EXPECT_EQ(out.find("38;2", out.find("38;2") + 1), std::string::npos);  // the colours are set once
  // The three bytes are the UTF-8 upper half block: the foreground colours the top pixel and the
  // background the bottom one.
  size_t blocks = 0;
  for (size_t at = out.find("\xe2\x96\x80"); at != std::string::npos; at = out.find("\xe2\x96\x80", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 4u);

  std::vector<pc::HalfBlockCell> changed = cells;
  changed[2].top = 0x00FF00;
  out.clear();
  pc::diff_cells(l, cells, changed, false, out);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(out.rfind("\x1b[", 0), 0u);
  // Terminal columns count from 1: index 2 plus the left margin of 2 lands in column 5, which is
  // left + 3.
  EXPECT_NE(out.find(";" + std::to_string(l.left + 3) + "H"), std::string::npos) << out;  // cursor to cell 3
  EXPECT_NE(out.find("38;2;0;255;0"), std::string::npos);
  out.clear();
  pc::diff_cells(l, cells, cells, false, out);
  EXPECT_TRUE(out.empty());

  out.clear();
  // With the flag set, colours are sent as palette indexes; full red is 16 + 36 * 5 = 196.
  pc::diff_cells(l, {}, cells, true, out);
  EXPECT_NE(out.find("48;5;196"), std::string::npos) << out;  // red in the 256-colour cube
}

// A host that records what the switching host asks of it.
class RecordingHost : public pc::Host {
 public:
  // The log is borrowed, not owned, and must outlive the host. Several hosts may append to the
  // same string, each under its own name.
  RecordingHost(std::string* log, const char* name, bool in_terminal = false)
      : log_(log), name_(name), in_terminal_(in_terminal) {}
  bool draws_in_terminal() const override { return in_terminal_; }
  void present() override { *log_ += name_ + ".present "; }
  bool wait_input(int) override { return false; }
  uint64_t now_ms() override { return 0; }
  void sleep_ms(int) override { *log_ += name_ + ".sleep "; }
  void mode_changed() override { *log_ += name_ + ".mode "; }
  void suspend() override { *log_ += name_ + ".suspend "; }
  void resume() override { *log_ += name_ + ".resume "; }
  void shutdown() override { *log_ += name_ + ".shutdown "; }

 private:
  std::string* log_;
  std::string name_;
  bool in_terminal_;
};

// The factories take no arguments, so they reach the log and the counter through these globals;
// each test clears the log before use.
std::string g_log;
int g_graphics_made = 0;
pc::Host* make_recording_graphics() {
  ++g_graphics_made;
  return new RecordingHost(&g_log, "gfx", true);  // terminal graphics
}
pc::Host* make_recording_window() { return new RecordingHost(&g_log, "window"); }

TEST(SwitchingHost, TextToTheTextHostAndMode13hToTheGraphicsHostMadeOnce) {
  pc::MachineGuard guard;
  g_log.clear();
  g_graphics_made = 0;
  // The raw pointer is kept for calls the Host interface lacks. The machine owns the object from
  // the next line on, so the pointer is valid only until the host is reset at the end.
  auto* host = new pc::SwitchingHost(std::make_unique<RecordingHost>(&g_log, "text"), make_recording_graphics);
  pc::machine().host.reset(host);
  pc::present();
  EXPECT_EQ(g_log, "text.present ");
  g_log.clear();
  pc::set_video_mode(0x13);
  // The old host lets go of the terminal before the new one takes it, and the mode change is
  // reported last, to the host now showing.
  EXPECT_EQ(g_log, "text.suspend gfx.resume gfx.mode ");
  EXPECT_TRUE(host->showing_graphics());
  g_log.clear();
  pc::present();
  host->sleep_ms(5);
  EXPECT_EQ(g_log, "gfx.present gfx.sleep ");
  g_log.clear();
  pc::set_video_mode(0x03);
  EXPECT_EQ(g_log, "gfx.suspend text.resume text.mode ");
  // Entering mode 13h a second time must reuse the first graphics host, so the counter stays at 1.
  pc::set_video_mode(0x13);
  EXPECT_EQ(g_graphics_made, 1);
  g_log.clear();
  host->shutdown();
  EXPECT_EQ(g_log, "gfx.shutdown text.shutdown ");
  pc::machine().host.reset(new pc::HeadlessHost());
}

// A window leaves the terminal to the text host: it is not handed over, so
// keys typed there are neither echoed nor lost.
TEST(SwitchingHost, AWindowLeavesTheTerminalWithTheTextHost) {
  pc::MachineGuard guard;
  g_log.clear();
  auto* host = new pc::SwitchingHost(std::make_unique<RecordingHost>(&g_log, "text"), make_recording_window);
  pc::machine().host.reset(host);
  pc::set_video_mode(0x13);
  EXPECT_EQ(g_log, "window.resume window.mode ");
  g_log.clear();
  pc::set_video_mode(0x03);
  // Only the window is suspended. The text host was never suspended, so it gets no resume, just
  // the mode change.
  EXPECT_EQ(g_log, "window.suspend text.mode ");
  pc::machine().host.reset(new pc::HeadlessHost());
}

pc::Host* make_no_graphics() { return nullptr; }

// A factory may return null; the switching host then stays on the text host and passes it the mode
// change, even for mode 13h.
TEST(SwitchingHost, WithoutAGraphicsHostTheTextHostCarriesOn) {
  pc::MachineGuard guard;
  g_log.clear();
  auto* host = new pc::SwitchingHost(std::make_unique<RecordingHost>(&g_log, "text"), make_no_graphics);
  pc::machine().host.reset(host);
  pc::set_video_mode(0x13);
  EXPECT_FALSE(host->showing_graphics());
  EXPECT_EQ(g_log, "text.mode ");
  pc::machine().host.reset(new pc::HeadlessHost());
}

#ifdef VELLUM_TEST_SDL_KEYS
// Modifiers change the codes: Left is scan 4Bh, but 73h with Ctrl, and Ctrl-C gives character 03h.
// A plain C or a keypad digit under NumLock is refused here because it arrives as text instead.
TEST(SdlKeys, WindowKeysBecomePcKeys) {
  struct Case {
    SDL_Scancode code;
    Uint16 mod;
    bool special;
    uint8_t ch, scan;
  } cases[] = {
      {SDL_SCANCODE_LEFT, 0, true, 0, 0x4B},       {SDL_SCANCODE_LEFT, KMOD_LCTRL, true, 0, 0x73},
      {SDL_SCANCODE_ESCAPE, 0, true, 0x1B, 0x01},  {SDL_SCANCODE_RETURN, 0, true, 0x0D, 0x1C},
      {SDL_SCANCODE_F1, 0, true, 0, 0x3B},         {SDL_SCANCODE_F1, KMOD_LSHIFT, true, 0, 0x54},
      {SDL_SCANCODE_TAB, KMOD_LSHIFT, true, 0, 0x0F}, {SDL_SCANCODE_C, KMOD_LALT, true, 0, 0x2E},
      {SDL_SCANCODE_C, KMOD_LCTRL, true, 0x03, 0x2E}, {SDL_SCANCODE_C, 0, false, 0, 0},
      {SDL_SCANCODE_KP_4, 0, true, 0, 0x4B},       {SDL_SCANCODE_KP_PERIOD, 0, true, 0, 0x53},
      {SDL_SCANCODE_KP_4, KMOD_NUM, false, 0, 0},  // a digit, typed as text
  };
  for (const Case& c : cases) {
    SDL_Keysym k = {};
    k.scancode = c.code;
    k.mod = c.mod;
    pc::PcKey key;
    ASSERT_EQ(pc::sdl_special_key(k, key), c.special) << SDL_GetScancodeName(c.code);
    // A refused key yields no codes, so the zeros in its table row are not compared.
    if (!c.special) continue;
    EXPECT_EQ(key.ch, c.ch) << SDL_GetScancodeName(c.code);
    EXPECT_EQ(key.scan, c.scan) << SDL_GetScancodeName(c.code);
  }
  pc::PcKey key;
  ASSERT_TRUE(pc::sdl_text_key('A', key));
  EXPECT_EQ(key.ch, 'A');
  EXPECT_EQ(key.scan, 0x1E);
  ASSERT_TRUE(pc::sdl_text_key(' ', key));
  EXPECT_EQ(key.scan, 0x39);
  // Control characters are not accepted as text.
  EXPECT_FALSE(pc::sdl_text_key('\x01', key));
}

TEST(SdlHost, ClosingTheWindowIsOneEsc) {
  pc::MachineGuard guard;
  // The dummy driver needs no display; it must be chosen before the host is made.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<pc::Host> host(pc::make_sdl_host(&error));
  ASSERT_TRUE(host) << error;
  host->resume();
  // The window manager's close, then the quit SDL sends after the last window.
  SDL_Event close = {};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // Both events are already queued, so this one call has to fold them into a single Esc; the empty
  // buffer below proves it.
  EXPECT_TRUE(host->wait_input(0));
  pc::PcKey key;
  ASSERT_TRUE(pc::pop_key(key));
  EXPECT_EQ(key.ch, 0x1B);
  EXPECT_FALSE(pc::key_in_buffer());

  SDL_PushEvent(&quit);  // a quit alone (no close before it) is a key too
  EXPECT_TRUE(host->wait_input(0));
  EXPECT_TRUE(pc::pop_key(key));
  EXPECT_FALSE(pc::key_in_buffer());
  host->shutdown();
}
#endif

}  // namespace
