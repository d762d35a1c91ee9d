// Chooses the host backend for this process from VELLUM_DISPLAY.
#include <cstdio>

#include "pc/host/headless/headless_host.h"
#include "pc/host/host.h"
#include "pc/host/terminal/terminal_host.h"
#include "pc/machine.h"

namespace pc {

Host* make_host() {
  const Settings& s = machine().settings;
  if (s.display == Display::Headless) return new HeadlessHost(s.keys);
  return make_terminal_host();
}

}  // namespace pc
