#include "pc/settings.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "pc/unit_state.h"

namespace pc {
namespace {

const Settings* g_settings = nullptr;

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

// The one line for a value a setting does not take.
bool refuse(const char* var, const char* value, const char* takes, std::string& error) {
  error = std::string(var) + "=" + value + " is not understood; it takes " + takes;
  return false;
}

template <typename T, size_t N>
bool pick(const char* var, const char* value, const char* const (&names)[N], const T (&values)[N], T& out,
          std::string& error) {
  std::string takes;
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(value, names[i]) == 0) {
      out = values[i];
      return true;
    }
    takes += (i == 0 ? "" : i + 1 == N ? " or " : ", ");
    takes += names[i];
  }
  return refuse(var, value, takes.c_str(), error);
}

// A whole number from `low` to `high`, all of the value.
bool whole_number(const char* value, long low, long high, long& out) {
  char* end = nullptr;
  long n = std::strtol(value, &end, 10);
  if (!end || *end || n < low || n > high) return false;
  out = n;
  return true;
}

}  // namespace

bool valid_text_rows(int rows) { return rows == 25 || rows == 43 || rows == 50; }

bool read_settings(Settings& s, std::string& error) {
  s = Settings();
  if (const char* v = env("VELLUM_ADAPTER")) {
    static const char* const names[] = {"vga", "ega", "cga", "mono"};
    static const Adapter values[] = {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Mono};
    if (!pick("VELLUM_ADAPTER", v, names, values, s.adapter, error)) return false;
  }
  if (const char* v = env("VELLUM_ROWS")) {
    long rows = 0;
    if (!whole_number(v, 25, 50, rows) || !valid_text_rows(static_cast<int>(rows)))
      return refuse("VELLUM_ROWS", v, "25, 43 or 50", error);
    s.rows = static_cast<int>(rows);
  }
  if (const char* v = env("VELLUM_DISPLAY")) {
    static const char* const names[] = {"auto", "terminal", "sdl", "headless"};
    static const Display values[] = {Display::Auto, Display::Terminal, Display::Sdl, Display::Headless};
    if (!pick("VELLUM_DISPLAY", v, names, values, s.display, error)) return false;
  }
  if (const char* v = env("VELLUM_COLORS")) {
    static const char* const names[] = {"direct", "256", "16", "8", "mono"};
    static const ColourDepth values[] = {ColourDepth::Direct, ColourDepth::Palette256, ColourDepth::Basic16,
                                         ColourDepth::Basic8, ColourDepth::Mono};
    if (!pick("VELLUM_COLORS", v, names, values, s.colours, error)) return false;
  }
  if (const char* v = env("VELLUM_KEYS")) s.keys = v;
  if (const char* v = env("VELLUM_SNAPSHOT")) s.snapshot = v;
  if (const char* v = env("VELLUM_EMS_KB")) {
    long kb = 0;
    if (!whole_number(v, 0, 32768, kb)) return refuse("VELLUM_EMS_KB", v, "a number of kilobytes from 0 to 32768", error);
    s.ems_kb = static_cast<int>(kb);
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
  if (const char* v = env("VELLUM_SAVE")) {
    static const char* const names[] = {"auto", "utf8", "cp437"};
    static const SaveForm values[] = {SaveForm::Auto, SaveForm::Utf8, SaveForm::Cp437};
    if (!pick("VELLUM_SAVE", v, names, values, s.save, error)) return false;
  }
  if (const char* v = env("VELLUM_MOUSE")) {
    static const char* const names[] = {"on", "off"};
    static const bool values[] = {true, false};
    if (!pick("VELLUM_MOUSE", v, names, values, s.mouse, error)) return false;
  }
  if (const char* v = env("VELLUM_SPEED")) {
    static const char* const names[] = {"486/50", "486/33", "486/25", "386/40", "386/33", "lower", "max"};
    static const Speed values[] = {Speed::I486At50, Speed::I486At33, Speed::I486At25, Speed::I386At40,
                                   Speed::I386At33, Speed::Lower,    Speed::Max};
    if (!pick("VELLUM_SPEED", v, names, values, s.speed, error)) return false;
  }
  return true;
}

bool locale_is_utf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  freelocale(locale);
  return utf8;
}

void bind_settings(const Settings* settings) { g_settings = settings; }

const Settings& current_settings() { return bound_state(g_settings, "settings"); }

}  // namespace pc
