// Built with the window host's keys when the build has SDL2.
#include <gtest/gtest.h>

#ifdef VELLUM_TEST_SDL_KEYS
#include <cstdlib>
#include <memory>
#include <string>

#include "pc/host/sdl/sdl_host.h"
#include "pc/host/sdl/sdl_keys.h"
#include "pc/host_link.h"
#include "pc/keyboard/keyboard.h"
#include "tests/support/machine_guard.h"

namespace {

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
  EXPECT_FALSE(pc::sdl_text_key('\x01', key));
}

TEST(SdlHost, ClosingTheWindowIsOneEsc) {
  pc::MachineGuard guard;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  std::unique_ptr<pc::Host> host(pc::make_sdl_host("", &error));
  ASSERT_TRUE(host) << error;
  host->resume(false);
  // The window manager's close, then the quit SDL sends after the last window.
  SDL_Event close = {};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(host->wait_input(0));
  pc::PcKey key;
  ASSERT_TRUE(pc::pop_key(key));
  EXPECT_EQ(key.ch, 0x1B);
  EXPECT_FALSE(pc::key_in_buffer());

  SDL_PushEvent(&quit);  // a quit alone (no close before it) is a key too
  EXPECT_TRUE(host->wait_input(0));
  EXPECT_TRUE(pc::pop_key(key));
  EXPECT_FALSE(pc::key_in_buffer());
  host->shutdown(pc::current_picture());
}

}  // namespace
#endif
