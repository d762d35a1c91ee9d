#include "pc/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc {
namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

template <typename T, size_t N>
bool pick(const char* var, const char* value, const char* const (&names)[N], const T (&values)[N], T& out) {
  for (size_t i = 0; i < N; ++i)
    if (std::strcmp(value, names[i]) == 0) {
      out = values[i];
      return true;
    }
  std::fprintf(stderr, "%s=%s is not understood; using the default\n", var, value);
  return false;
}

}  // namespace

bool valid_text_rows(int rows) { return rows == 25 || rows == 43 || rows == 50; }

Settings settings_from_environment() {
  Settings s;
  if (const char* v = env("VELLUM_ADAPTER")) {
    static const char* const names[] = {"vga", "ega", "cga", "mono"};
    static const Adapter values[] = {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Mono};
    pick("VELLUM_ADAPTER", v, names, values, s.adapter);
  }
  if (const char* v = env("VELLUM_ROWS")) {
    int rows = std::atoi(v);
    if (valid_text_rows(rows))
      s.rows = rows;
    else
      std::fprintf(stderr, "VELLUM_ROWS=%s is not 25, 43 or 50; using the default\n", v);
  }
  if (const char* v = env("VELLUM_DISPLAY")) {
    static const char* const names[] = {"auto", "terminal", "sdl", "headless"};
    static const Display values[] = {Display::Auto, Display::Terminal, Display::Sdl, Display::Headless};
    pick("VELLUM_DISPLAY", v, names, values, s.display);
  }
  if (const char* v = env("VELLUM_COLORS")) {
    static const char* const names[] = {"direct", "256", "16", "8", "mono"};
    static const ColourDepth values[] = {ColourDepth::Direct, ColourDepth::Palette256, ColourDepth::Basic16,
                                         ColourDepth::Basic8, ColourDepth::Mono};
    pick("VELLUM_COLORS", v, names, values, s.colours);
  }
  if (const char* v = env("VELLUM_KEYS")) s.keys = v;
  if (const char* v = env("VELLUM_SNAPSHOT")) s.snapshot = v;
  if (const char* v = env("VELLUM_EMS_KB")) {
    char* end = nullptr;
    long kb = std::strtol(v, &end, 10);
    if (end && *end == 0 && kb >= 0 && kb <= 32768)
      s.ems_kb = static_cast<int>(kb);
    else
      std::fprintf(stderr, "VELLUM_EMS_KB=%s is not 0..32768; using the default\n", v);
  }
  if (const char* v = env("VELLUM_SWAP_DIR"))
    s.swap_dir = v;
  else if (const char* x = env("XDG_RUNTIME_DIR"))
    s.swap_dir = x;
  else if (const char* t = env("TMPDIR"))
    s.swap_dir = t;
  else
    s.swap_dir = "/tmp";
  if (const char* v = std::getenv("VELLUM_PRINTER")) {
    s.printer = v;
    s.printer_set = true;
  }
  return s;
}

}  // namespace pc
