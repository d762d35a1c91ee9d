#include "pc/host/select_host.h"

#include <cstdio>
#include <cstdlib>

#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/host/switching/switching_host.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/host/terminal/terminal_stop.h"
#include "pc/host/termgfx/termgfx_host.h"
#include "pc/host/window_module.h"

namespace pc {
namespace {

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

const char* shown_name(const std::string& program) { return program.empty() ? "program" : program.c_str(); }

Host* make_graphics_host(const Settings& settings, const std::string& program) {
  Display display = settings.display;
  if (display == Display::Sdl || (display == Display::Auto && display_available())) {
    std::string error;
    if (Host* window = open_window_host(program, &error)) return window;
    if (display == Display::Sdl)
      std::fprintf(stderr, "%s: no SDL window (%s); using the terminal\n", shown_name(program), error.c_str());
  }
  Host* terminal = make_termgfx_host(settings.colours);
  if (!terminal) {
    // Nothing could show the picture or bring a key: running on would
    // animate unseen for ever.
    std::fprintf(stderr, "%s: no window and no terminal to show graphics in (VELLUM_DISPLAY=headless runs without one)\n",
                 shown_name(program));
    terminate(1);
  }
  return terminal;
}

}  // namespace

std::unique_ptr<Host> make_host(const Settings& settings, const std::string& name, bool keys_needed) {
  if (settings.display == Display::Headless) return std::make_unique<HeadlessHost>(settings.keys, name, true);
  Host* text = make_terminal_host(settings.colours);
  if (!text) {
    if (settings.display == Display::Terminal) {
      std::fprintf(stderr, "%s: no terminal to show the screen in (VELLUM_DISPLAY=headless runs without one)\n",
                   shown_name(name));
      std::exit(1);
    }
    if (keys_needed && settings.keys.empty()) {
      std::fprintf(stderr, "%s: no terminal to read keys from (VELLUM_DISPLAY=headless with VELLUM_KEYS runs without one)\n",
                   shown_name(name));
      std::exit(2);
    }
    // No terminal: keys come only from a script, if there is one.
    text = new HeadlessHost(settings.keys, name, !settings.keys.empty());
  }
  return std::make_unique<SwitchingHost>(std::unique_ptr<Host>(text),
                                         [settings, name] { return make_graphics_host(settings, name); });
}

std::unique_ptr<Host> make_headless_host(const std::string& program) {
  return std::make_unique<HeadlessHost>(std::string(), program, true);
}

// A window is left to the end of the process, which closes its connection:
// its library may be holding its locks at this moment.
void give_display_back_now() { give_terminal_back_now(); }

}  // namespace pc
