#include "pc/host/sdl/sdl_host.h"

#ifdef VELLUM_HAVE_SDL

#include <SDL.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pc/exit_chain.h"
#include "pc/host/sdl/sdl_keys.h"
#include "pc/keyboard/keyboard.h"
#include "pc/monotonic_clock.h"
#include "pc/vga/frame_rgb.h"

namespace pc {
namespace {

unsigned long g_frames_shown = 0;

// The X display went away (the server ended, the session closed): nothing
// of SDL's may be called any more, since every call would wait for a
// display that never answers.
bool g_display_lost = false;
char g_program[64] = "program";  // for the message

int on_display_lost(void*) {
  g_display_lost = true;
  std::fprintf(stderr, "%s: the window's display went away\n", g_program);
  std::exit(1);  // the exit chain gives the terminal back; the window is gone with the display
}

// X's own answer to a lost display ends the program through its exit
// handlers, which would tear the window down over the dead connection and
// wait for ever. The handler is set through the X library SDL has loaded.
void watch_for_a_lost_display() {
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  void* set = dlsym(RTLD_DEFAULT, "XSetIOErrorHandler");
  if (!set) {
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) set = dlsym(x11, "XSetIOErrorHandler");
  }
  if (set) reinterpret_cast<SetHandler>(set)(on_display_lost);
}

constexpr int kVgaFrameMs = 15;  // the VGA's 70 frames a second, rounded up

// The largest 4:3 rectangle centred in a window of `width` x `height`
// pixels: 320 x 200 shown as a 4:3 display showed it.
SDL_Rect fit_four_to_three(int width, int height) {
  SDL_Rect r;
  if (width * 3 > height * 4) {
    r.h = height;
    r.w = height * 4 / 3;
  } else {
    r.w = width;
    r.h = width * 3 / 4;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

std::string window_title(std::string name) {
  size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name.empty() ? "VELLUM" : name;
}

bool set_in_environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Only the window system the environment names is tried (SDL_VIDEODRIVER
// still wins): probing one that is not there prints its complaint on the
// terminal, over the picture or the text that follows.
void choose_video_driver() {
  bool x11 = set_in_environment("DISPLAY");
  bool wayland = set_in_environment("WAYLAND_DISPLAY");
  if (x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (wayland && !x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
}

class SdlHost : public Host {
 public:
  ~SdlHost() override { close(); }

  bool open(const std::string& program, std::string* error);

  void present(const Picture& picture) override;
  bool wait_input(int timeout_ms) override;
  uint64_t now_ms() override { return monotonic_ms(); }
  void sleep_ms(int ms) override;
  void suspend() override;
  void resume(bool child_wrote_terminal) override;
  void shutdown(const Picture& last) override;

 private:
  void close();
  void toggle_full_screen();
  void show_picture();
  void handle(const SDL_Event& e);
  // Handles events for up to `timeout_ms` (-1: no limit), returning early
  // at a key when `until_key`.
  bool pump(int timeout_ms, bool until_key);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Picture picture_;              // the picture last handed over
  bool have_picture_ = false;
  std::vector<uint32_t> rgb_ = std::vector<uint32_t>(kFrameWidth * kFrameHeight);
  // The frame, colour registers and mask last sent to the window: a present
  // with the same ones sends nothing.
  std::vector<uint8_t> shown_frame_;
  uint8_t shown_dac_[256][3] = {};
  uint8_t shown_mask_ = 0;
  bool damaged_ = true;          // the window needs drawing whatever the picture
  bool full_screen_ = false;     // Alt-Enter: over the whole display
  SDL_Rect windowed_ = {0, 0, 960, 720};  // where the window was before
  bool visible_ = false;
  bool close_counted_ = false;   // a window close gave its Esc; its quit gives none
  // At most one picture per refresh of the display is sent (a later one
  // is held back until due); where the display does not say its rate, per
  // frame of the VGA's 70 Hz. With vsync a present waits for the display,
  // and the time it waited counts towards the delay that follows it, so
  // that the programs' own pacing stays as written.
  int refresh_interval_ms_ = kVgaFrameMs;
  bool held_back_ = false;
  uint64_t last_shown_ms_ = 0;
  uint64_t last_wait_ms_ = 0;
};

bool SdlHost::open(const std::string& program, std::string* error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals go to our exit chain
  choose_video_driver();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) watch_for_a_lost_display();
  // When no window system answers, SDL falls back to a driver that shows
  // nothing; unless asked for by name, that is no window for the reader.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!set_in_environment("SDL_VIDEODRIVER") && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    if (error) *error = "no display could be opened";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  window_ = SDL_CreateWindow(window_title(program).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Vsync only where the display says how fast it refreshes; otherwise
  // (a dummy or virtual display) our own 70 Hz clock paces the frames.
  SDL_DisplayMode mode;
  bool knows_rate = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
  Uint32 flags = knows_rate ? SDL_RENDERER_PRESENTVSYNC : 0;
  refresh_interval_ms_ = knows_rate ? 1000 / mode.refresh_rate : kVgaFrameMs;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              kFrameWidth, kFrameHeight);
  if (!renderer_ || !texture_) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

void SdlHost::shutdown(const Picture&) { close(); }

void SdlHost::close() {
  if (g_display_lost) {  // the window went with its display
    texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
    visible_ = false;
    return;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
  visible_ = false;
}

void SdlHost::resume(bool) {
  if (!window_ || visible_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  visible_ = true;
  damaged_ = true;
}

void SdlHost::suspend() {
  if (!window_ || !visible_) return;
  SDL_HideWindow(window_);
  visible_ = false;
  pump(0, false);
}

void SdlHost::show_picture() {
  if (!renderer_) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (!have_picture_ || !picture_.frame.pixels) return;
  const FramePicture& f = picture_.frame;
  bool same = !shown_frame_.empty() && f.pel_mask == shown_mask_ &&
              std::memcmp(shown_frame_.data(), f.pixels, kFrameBytes) == 0 &&
              std::memcmp(shown_dac_, f.dac, sizeof shown_dac_) == 0;
  if (same && !damaged_) {  // the same picture is still on the window
    held_back_ = false;
    return;
  }
  damaged_ = false;
  shown_frame_.assign(f.pixels, f.pixels + kFrameBytes);
  std::memcpy(shown_dac_, f.dac, sizeof shown_dac_);
  shown_mask_ = f.pel_mask;
  frame_to_rgb(f.pixels, f.dac, f.pel_mask, rgb_.data());
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
    for (int y = 0; y < kFrameHeight; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
      for (int x = 0; x < kFrameWidth; ++x) row[x] = 0xFF000000u | rgb_[y * kFrameWidth + x];
    }
    SDL_UnlockTexture(texture_);
  }
  // The 4:3 viewport is worked out from the window's size at every frame:
  // after a full-screen toggle without a window manager the size the
  // renderer had cached no longer holds.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_Rect picture = fit_four_to_three(width, height);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
  uint64_t before = now_ms();
  SDL_RenderPresent(renderer_);
  last_shown_ms_ = now_ms();
  last_wait_ms_ = last_shown_ms_ - before;
  held_back_ = false;
  ++g_frames_shown;
}

void SdlHost::present(const Picture& picture) {
  picture_ = picture;
  have_picture_ = true;
  if (!visible_) return;
  if (now_ms() - last_shown_ms_ < static_cast<uint64_t>(refresh_interval_ms_)) {
    held_back_ = true;
  } else {
    show_picture();
  }
  pump(0, false);
}

// Full screen is a borderless window over the whole display, set by size
// and position: that holds with and without a window manager, where the
// window manager's own full-screen state leaves the window as it was and
// the renderer working from a size the window does not have.
void SdlHost::toggle_full_screen() {
  if (!full_screen_) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  full_screen_ = !full_screen_;
  damaged_ = true;
}

void SdlHost::handle(const SDL_Event& e) {
  PcKey key;
  switch (e.type) {
    // Closing the window counts as one Esc. SDL reports it twice, as the
    // window's close and then as the quit that follows the last window.
    case SDL_QUIT:
      if (!close_counted_) push_key(PcKey{0x1B, 0x01});
      close_counted_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        push_key(PcKey{0x1B, 0x01});
        close_counted_ = true;
      } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        damaged_ = true;
        if (visible_) show_picture();
      }
      break;
    case SDL_KEYDOWN:
      if ((e.key.keysym.mod & KMOD_ALT) &&
          (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
        toggle_full_screen();
      } else if (sdl_special_key(e.key.keysym, key)) {
        push_key(key);
      }
      break;
    case SDL_TEXTINPUT:
      if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;  // already a special key
      for (const char* c = e.text.text; *c; ++c)
        if (sdl_text_key(*c, key)) push_key(key);
      break;
    default:
      break;
  }
}

bool SdlHost::pump(int timeout_ms, bool until_key) {
  uint64_t deadline = timeout_ms < 0 ? UINT64_MAX : now_ms() + static_cast<uint64_t>(timeout_ms);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  for (;;) {
    if (until_key && key_in_buffer()) return true;
    if (held_back_ && visible_ && now_ms() - last_shown_ms_ >= static_cast<uint64_t>(refresh_interval_ms_))
      show_picture();
    if (signal_pending()) return key_in_buffer();
    uint64_t now = now_ms();
    if (now >= deadline) return key_in_buffer();
    // Wake at least every 100 ms to notice a signal.
    int wait = static_cast<int>(deadline - now < 100 ? deadline - now : 100);
    if (held_back_ && visible_) {
      int due = refresh_interval_ms_ - static_cast<int>(now - last_shown_ms_);
      if (due < wait) wait = due > 1 ? due : 1;
    }
    if (SDL_WaitEventTimeout(&e, wait)) {
      handle(e);
      while (SDL_PollEvent(&e)) handle(e);
    }
  }
}

bool SdlHost::wait_input(int timeout_ms) {
  if (key_in_buffer()) return true;
  return pump(timeout_ms, true);
}

void SdlHost::sleep_ms(int ms) {
  if (now_ms() - last_shown_ms_ <= 1) ms -= static_cast<int>(last_wait_ms_);  // waited for the display already
  if (ms > 0) pump(ms, false);
}

}  // namespace

Host* make_sdl_host(const std::string& program, std::string* error) {
  std::string name = program.substr(program.rfind('/') + 1);
  if (!name.empty()) std::snprintf(g_program, sizeof g_program, "%s", name.c_str());
  SdlHost* host = new SdlHost();
  if (!host->open(program, error)) {
    delete host;
    return nullptr;
  }
  return host;
}

unsigned long sdl_frames_shown() { return g_frames_shown; }

}  // namespace pc

#else  // no SDL in this build

namespace pc {

Host* make_sdl_host(const std::string&, std::string* error) {
  if (error) *error = "this build has no SDL";
  return nullptr;
}

unsigned long sdl_frames_shown() { return 0; }

}  // namespace pc

#endif
