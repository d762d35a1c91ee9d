#include "pc/host/window_module.h"

#include <dlfcn.h>

#include "pc/dos/program_search.h"

namespace pc {
namespace {

using MakeWindowHost = Host* (*)(const char* program, std::string* error);

}  // namespace

std::string window_module_path() { return dos::own_directory() + "/../lib/vellum/vellum-sdl.so"; }

Host* open_window_host(const std::string& program, std::string* error) {
  static MakeWindowHost make = nullptr;
  if (!make) {
    std::string path = window_module_path();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      if (error) *error = std::string("no window module: ") + ::dlerror();
      return nullptr;
    }
    make = reinterpret_cast<MakeWindowHost>(::dlsym(module, "vellum_make_window_host"));
    if (!make) {
      if (error) *error = path + " is not a window module";
      ::dlclose(module);
      return nullptr;
    }
  }
  return make(program.c_str(), error);
}

}  // namespace pc
