// The platform's settings. They come from the environment only, so the
// programs' command lines stay exactly as their users know them.
#pragma once

#include <string>

namespace pc {

enum class Adapter { Mono, Cga, Ega, Vga };
enum class Display { Auto, Terminal, Sdl, Headless };
enum class ColourDepth { Guess, Direct, Palette256, Basic16, Basic8, Mono };
// How saved text is written: by the locale (UTF-8 with LF in a UTF-8
// locale, else CP437 with CR LF), or always one of the two.
enum class SaveForm { Auto, Utf8, Cp437 };
// The period machine whose pace the example programs' video memory keeps
// (pc/vga/bus_pace.h), or none: Max stores at today's speed.
enum class Speed { I486At50, I486At33, I486At25, I386At40, I386At33, Lower, Max };

struct Settings {
  Adapter adapter = Adapter::Vga;      // VELLUM_ADAPTER: vga, ega, cga, mono
  int rows = 0;                        // VELLUM_ROWS: 25, 43, 50; 0 = largest that fits
  Display display = Display::Auto;     // VELLUM_DISPLAY: auto, terminal, sdl, headless
  ColourDepth colours = ColourDepth::Guess;  // VELLUM_COLORS: direct, 256, 16, 8, mono
  std::string keys;                    // VELLUM_KEYS: scripted keys (headless)
  std::string snapshot;                // VELLUM_SNAPSHOT: file written at the end
  int ems_kb = 4096;                   // VELLUM_EMS_KB: expanded memory; 0 = no driver
  std::string swap_dir;                // VELLUM_SWAP_DIR, else XDG_RUNTIME_DIR, else TMPDIR or /tmp
  std::string printer;                 // VELLUM_PRINTER: device, file or |command
  bool printer_set = false;            // VELLUM_PRINTER given at all
  SaveForm save = SaveForm::Auto;      // VELLUM_SAVE: auto, utf8, cp437
  bool mouse = true;                   // VELLUM_MOUSE: on, off
  Speed speed = Speed::I486At50;       // VELLUM_SPEED: 486/50, 486/33, 486/25, 386/40, 386/33, lower, max
};

// Reads the environment. False for a value a setting does not take, with
// one line in `error` that names the setting, the value and what it takes;
// a program stops on it before it touches the terminal.
bool read_settings(Settings& settings, std::string& error);

// Rows the text modes may have: 25, 43 or 50.
bool valid_text_rows(int rows);

// The character set of the locale the environment names (LC_ALL,
// LC_CTYPE, LANG) is UTF-8; the program's own locale is not changed for
// asking. A locale that is not installed counts as the C locale.
bool locale_is_utf8();

// The settings of the running machine (the machine lends them).
void bind_settings(const Settings* settings);
const Settings& current_settings();

}  // namespace pc
