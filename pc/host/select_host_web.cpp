// The host selection of the web page: the page shows every program in it,
// a child's too; VELLUM_DISPLAY=headless still runs without it.
#include "pc/host/headless/headless_host.h"
#include "pc/host/select_host.h"
#include "pc/host/web/web_host.h"

namespace pc {

std::unique_ptr<Host> make_host(const Settings& settings, const std::string& name, bool) {
  if (settings.display == Display::Headless) return std::make_unique<HeadlessHost>(settings.keys, name, true);
  return std::make_unique<WebHost>(name);
}

std::unique_ptr<Host> make_headless_host(const std::string& program) {
  return std::make_unique<HeadlessHost>(std::string(), program, true);
}

// The page keeps its display: there is no terminal to give back.
void give_display_back_now() {}

}  // namespace pc
