#include "pc/dos/program_table.h"

#include <cctype>

namespace pc::dos {
namespace {

struct CarriedProgram {
  std::string name;
  ProgramEntry entry = nullptr;
};

CarriedProgram g_programs[kMaxCarriedPrograms];
int g_count = 0;
ProgramRunner g_runner = nullptr;

bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string last_component(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool register_program(const std::string& name, ProgramEntry entry) {
  if (name.empty() || !entry || g_count >= kMaxCarriedPrograms) return false;
  for (int i = 0; i < g_count; ++i)
    if (same_name(g_programs[i].name, name)) {
      g_programs[i].entry = entry;
      return true;
    }
  g_programs[g_count++] = CarriedProgram{name, entry};
  return true;
}

ProgramEntry find_program(const std::string& path) {
  std::string name = last_component(path);
  for (int i = 0; i < g_count; ++i)
    if (same_name(g_programs[i].name, name)) return g_programs[i].entry;
  return nullptr;
}

int carried_program_count() { return g_count; }

const std::string& carried_program_name(int index) { return g_programs[index].name; }

void set_program_runner(ProgramRunner runner) { g_runner = runner; }

ProgramRunner program_runner() { return g_runner; }

}  // namespace pc::dos
