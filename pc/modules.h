// The modules that come with the programs, each loaded only when it is
// first needed, so that a program that never needs one never maps the
// libraries under it: the window host (vellum-sdl.so, SDL2) at the first
// window, the PNG writer (vellum-png.so, libpng) at the first picture saved.
#pragma once

#include <string>

namespace pc {

// The function `entry` of the module `file_name`, found in the folders the
// programs' companions are kept in (pc::dos::find_module); nullptr with the
// reason in `error` when there is no such module or it does not load.
void* module_entry(const std::string& file_name, const char* entry, std::string* error);

}  // namespace pc
