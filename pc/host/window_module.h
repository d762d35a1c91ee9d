// The window host, from its module among the programs' companions
// (vellum-sdl.so, pc/modules.h): loaded at the first window, so that
// programs that stay in the terminal never load SDL2.
#pragma once

#include <string>

#include "pc/host/host.h"

namespace pc {

// The module's file name.
constexpr const char* kWindowModule = "vellum-sdl.so";

// A window host, or nullptr with the reason in `error` (no module, or no
// window can be opened here).
Host* open_window_host(const std::string& program, std::string* error);

}  // namespace pc
