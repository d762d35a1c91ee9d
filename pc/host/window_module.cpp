#include "pc/host/window_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace pc {
namespace {

using MakeWindowHost = Host* (*)(const char* program, std::string* error);

std::string directory_of_program() {
  char self[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ".";
  std::string path(self, static_cast<size_t>(length));
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string window_module_path() { return directory_of_program() + "/../lib/vellum/vellum-sdl.so"; }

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
