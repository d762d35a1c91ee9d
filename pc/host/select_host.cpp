// Chooses the host backend for this process from VELLUM_DISPLAY: headless
// stays headless; otherwise text modes go to the terminal and mode 13h, at
// the first switch, to an SDL window when a display is there (and allowed),
// else to terminal graphics.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host/host.h"
#include "pc/host/sdl/sdl_host.h"
#include "pc/host/switching/switching_host.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/host/termgfx/termgfx_host.h"
#include "pc/machine.h"

namespace pc {
namespace {

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

const char* program() { return machine().program_name.empty() ? "program" : machine().program_name.c_str(); }

Host* make_graphics_host() {
  Display display = machine().settings.display;
  if (display == Display::Sdl || (display == Display::Auto && display_available())) {
    std::string error;
    if (Host* sdl = make_sdl_host(&error)) return sdl;
    if (display == Display::Sdl)
      std::fprintf(stderr, "%s: no SDL window (%s); using the terminal\n", program(), error.c_str());
  }
  Host* terminal = make_termgfx_host();
  if (!terminal) {
    // Nothing could show the picture or bring a key: running on would
    // animate unseen for ever.
    std::fprintf(stderr, "%s: no window and no terminal to show graphics in (VELLUM_DISPLAY=headless runs without one)\n",
                 program());
    terminate(1);
  }
  return terminal;
}

}  // namespace

Host* make_host() {
  const Settings& s = machine().settings;
  if (s.display == Display::Headless) return new HeadlessHost(s.keys);
  return new SwitchingHost(std::unique_ptr<Host>(make_terminal_host()), make_graphics_host);
}

}  // namespace pc
