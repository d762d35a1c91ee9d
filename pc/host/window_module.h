// The window host, from its module beside the programs (lib/vellum/ next to
// their bin/): loaded at the first window, so that programs that stay in
// the terminal never load SDL2.
#pragma once

#include <string>

#include "pc/host/host.h"

namespace pc {

// A window host, or nullptr with the reason in `error` (no module, or no
// window can be opened here).
Host* open_window_host(const std::string& program, std::string* error);

// Where the module is looked for.
std::string window_module_path();

}  // namespace pc
