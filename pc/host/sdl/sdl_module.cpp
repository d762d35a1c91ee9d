// The window host as a module of its own, loaded only when a program opens
// a window (pc/host/window_module.h): a program that never does never maps
// SDL2 and the libraries under it. The module takes the emulated PC's
// functions from the program that loads it.
#include <string>

#include "pc/host/sdl/sdl_host.h"

extern "C" pc::Host* vellum_make_window_host(const char* program, std::string* error) {
  return pc::make_sdl_host(program ? program : "", error);
}
