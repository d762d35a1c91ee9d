// The platform's settings. They come from the environment only, so the
// programs' command lines stay exactly as their users know them.
#pragma once

#include <string>

namespace pc {

enum class Adapter { Mono, Cga, Ega, Vga };
enum class Display { Auto, Terminal, Sdl, Headless };
enum class ColourDepth { Guess, Direct, Palette256, Basic16, Basic8, Mono };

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
};

// Reads the environment. Unknown values fall back to the default with a
// warning on standard error, since a typo must not stop a program.
Settings settings_from_environment();

// Rows the text modes may have: 25, 43 or 50.
bool valid_text_rows(int rows);

}  // namespace pc
