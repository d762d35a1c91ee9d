#include "pc/modules.h"

#include <dlfcn.h>

#include "pc/dos/program_search.h"

namespace pc {

void* module_entry(const std::string& file_name, const char* entry, std::string* error) {
  std::string path = dos::find_module(file_name);
  if (path.empty()) {
    if (error) *error = "no " + file_name + " beside the programs or in their private folder";
    return nullptr;
  }
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    if (error) *error = std::string("cannot load ") + path + ": " + ::dlerror();
    return nullptr;
  }
  void* function = ::dlsym(module, entry);
  if (!function) {
    if (error) *error = path + " has no " + entry;
    ::dlclose(module);
  }
  return function;
}

}  // namespace pc
