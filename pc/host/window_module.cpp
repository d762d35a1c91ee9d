#include "pc/host/window_module.h"

#include "pc/modules.h"

namespace pc {
namespace {

using MakeWindowHost = Host* (*)(const char* program, std::string* error);

}  // namespace

Host* open_window_host(const std::string& program, std::string* error) {
  static MakeWindowHost make = nullptr;
  if (!make) {
    std::string why;
    make = reinterpret_cast<MakeWindowHost>(module_entry(kWindowModule, "vellum_make_window_host", &why));
    if (!make) {
      if (error) *error = "no window module: " + why;
      return nullptr;
    }
  }
  return make(program.c_str(), error);
}

}  // namespace pc
