// The help of F1, "?" and "H": a window with every key the viewer takes in
// this issue and the settings that decide where saving, printing and the
// mouse go; and the usage that `vellum --help` prints.
#pragma once

#include <cstdint>
#include <cstdio>

// When the viewer takes a key of the list. Terminal: on Linux only (the
// browser keeps those keys and the mouse setting means nothing there);
// Page: in the web page only.
enum class HelpWhen : uint8_t { Always, WithMenu, WithoutMenu, WithSaving, WithPrinting, Terminal, Page };

// One line of the key list: the keys, what they do, and when they are taken.
struct HelpKey {
  const char* Keys;
  const char* Does;
  HelpWhen When;
};
extern const HelpKey HelpKeys[];
extern const int HelpKeyCount;

// Opens the window, waits for a key and closes it again: the page (or the
// menu, or the list of programs) is as it was. The wheel does not close it.
void ShowHelp();

// F1, "?", "H" or "h": the keys that open the help wherever the viewer
// waits for a command (the page, the section menu, the list of programs).
bool IsHelpKey(uint8_t key, bool extended);

// The window, left open; false when no window can open.
bool OpenHelpWindow();

// The lines the window shows below the keys: how saved text is written,
// where printing goes, whether the mouse is on, the programs' pace.
const char* SaveFormText();
void PrinterText(char* text, int capacity);
const char* MouseText();
// The pace the example programs' video memory keeps (VELLUM_SPEED).
const char* SpeedText();

// `vellum --help` and `vellum --version` as the one argument: the usage or
// the version on standard output, before anything else of the program
// runs. True when it answered (the program then ends with status 0).
bool AnswerHelpOrVersion(int argc, char** argv);
void WriteUsage(std::FILE* out);
