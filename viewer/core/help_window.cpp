/*
 * Explains the viewer's keys and settings in two forms: a window over the page and a plain text
 * for the command line. Both are drawn from the one key table, but the window filters it through
 * Taken for the issue at hand, while WriteUsage prints conditional keys with a note. ShowHelp
 * opens the window, waits and closes it; OpenHelpWindow does the layout and leaves the window
 * open. The settings lines are worked out afresh from pc::current_settings at each opening.
 */
#include "viewer/core/help_window.h"

#include <cstring>

#include "pc/crt/crt.h"
#include "pc/settings.h"
#include "pc/text/text_geometry.h"
#include "viewer/core/colours.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/window_stack.h"

#ifndef VELLUM_VERSION
#error "the build gives VELLUM_VERSION, the project's version"
#endif

// Table order is the order on screen and in the usage. In the window Keys has 27 columns before
// Does begins, and Does has 47 before Fitting cuts it, so a longer text loses its end. A new row
// also adds to the height: see the count in OpenHelpWindow.
const HelpKey HelpKeys[] = {
    {"Up, K  /  Down, J, Space", "one line up / down", HelpWhen::Always},
    {"PgUp, B  /  PgDn", "one screen up / down", HelpWhen::Always},
    {"Home, Ctrl-PgUp", "the first line of the issue", HelpWhen::Always},
    {"End, Ctrl-PgDn, Shift-F3", "the last line of the issue", HelpWhen::Always},
    {"Left  /  Right", "the text one column sideways", HelpWhen::Always},
    {"Tab, Ctrl-Right, Shift-F1", "eight columns to the right", HelpWhen::Always},
    {"Shift-Tab, Ctrl-Left, Del", "eight columns back to the left", HelpWhen::Always},
    {"Mouse wheel", "three lines up / down; in a list, the bar", HelpWhen::Terminal},
    {"Mouse click", "chooses a section or a program in its list", HelpWhen::Terminal},
    {"Wheel, swipe", "three lines on or back; in a list, the bar", HelpWhen::Page},
    {"Click, tap", "chooses a section or program; a tap ends a demo", HelpWhen::Page},
    {"M, F10, Esc", "the section menu", HelpWhen::WithMenu},
    {"Esc", "asks whether to quit", HelpWhen::WithoutMenu},
    {"I", "the info window", HelpWhen::Always},
    {"F, /  /  R, N", "find a word / again (so does Enter after F)", HelpWhen::Always},
    {"T", "save text to a file", HelpWhen::WithSaving},
    {"P", "print text", HelpWhen::WithPrinting},
    {"X", "run the program a link on the screen names", HelpWhen::Always},
    {"Alt-C", "the next colour scheme (colour screens)", HelpWhen::Always},
    {"F1, ?, H", "this help", HelpWhen::Always},
    {"Ctrl-L  /  Ctrl-Z", "draw the screen again / suspend (fg: back)", HelpWhen::Terminal},
    {"Q  /  Ctrl-C", "quit / quit at once", HelpWhen::Terminal},
    {"Alt-Enter", "full screen (the button below the screen too)", HelpWhen::Page},
    {"F6  /  Ctrl-F", "the browser's address bar / its find", HelpWhen::Page},
    {"Q", "quit", HelpWhen::Page},
};
const int HelpKeyCount = sizeof HelpKeys / sizeof HelpKeys[0];

namespace {

// The web page's build of the viewer lists the page's keys.
#ifdef VELLUM_IN_PAGE
constexpr bool kInPage = true;
#else
// A constant instead of #ifdef blocks in the functions, so the code for both places is compiled in
// either build.
constexpr bool kInPage = false;
#endif

constexpr int kMostRows = 25;       // the window fits a 25-row screen
constexpr uint8_t kLeft = 1, kRight = pc::kTextColumns;
constexpr uint8_t kTextColumn = 4;  // inside the frame (columns 2 and 79) and one blank
// Column 31, which leaves 27 columns for the key names, the same width as the %-27s in WriteUsage.
constexpr uint8_t kDoesColumn = kTextColumn + 27;
// Column 13: the setting names get nine columns and their values the 65 up to column 77.
constexpr uint8_t kValueColumn = kTextColumn + 9;
constexpr int kTextWidth = 74;       // columns 4 .. 77
// Saving, printer, mouse (not in the page) and speed.
constexpr int kSettingLines = kInPage ? 3 : 4;

// Decides whether a row applies to this issue and this build. WithMenu and WithoutMenu are
// opposites, so exactly one of the two Esc rows is listed. A new HelpWhen value needs a case here,
// or its rows stay hidden.
bool Taken(HelpWhen when) {
  switch (when) {
    case HelpWhen::Always: return true;
    case HelpWhen::WithMenu: return MenuEntryCount() >= 2;
    case HelpWhen::WithoutMenu: return MenuEntryCount() < 2;
    case HelpWhen::WithSaving: return (OutputOptions() & kOfferSaving) != 0;
    case HelpWhen::WithPrinting: return (OutputOptions() & kOfferPrinting) != 0;
    case HelpWhen::Terminal: return !kInPage;
    case HelpWhen::Page: return kInPage;
  }
  return false;
}

// The text cut to what fits from `column` to the last text column.
ShortString Fitting(const char* text, uint8_t column) {
  ShortString s = Str(text);
  // The room shrinks as the column moves right: 74 characters from column 4, 65 from column 13 and
  // 47 from column 31.
  int room = kTextColumn + kTextWidth - column;
  if (s.Length > room) s.Length = static_cast<uint8_t>(room);
  return s;
}

// OpenWindow and PutCentred take the two colours apart: 1Eh splits into foreground 14 and
// background 1.
uint8_t Foreground(uint8_t attr) { return attr & 0x0F; }
uint8_t Background(uint8_t attr) { return static_cast<uint8_t>(attr >> 4); }

}  // namespace

// An explicit setting is named as such; Auto leaves the switch and reports what the locale
// decides, together with the setting that would give the other form.
const char* SaveFormText() {
  switch (pc::current_settings().save) {
    case pc::SaveForm::Utf8: return "UTF-8 with LF line ends (VELLUM_SAVE=utf8)";
    case pc::SaveForm::Cp437: return "CP437 with CR LF line ends (VELLUM_SAVE=cp437)";
    case pc::SaveForm::Auto: break;
  }
  return pc::locale_is_utf8() ? "UTF-8 (locale), LF; VELLUM_SAVE=cp437 for CP437, CR LF"
                        : "CP437 (locale), CR LF; VELLUM_SAVE=utf8 for UTF-8, LF";
}

// snprintf cuts the text to capacity - 1 characters and ends it with a zero, so a long printer
// setting cannot overrun the buffer; capacity must be at least 1. The setting is passed as an
// argument, not as the format, so a percent sign in it is printed as it stands.
void PrinterText(char* text, int capacity) {
  const pc::Settings& s = pc::current_settings();
  if (!s.printer_set)
    std::snprintf(text, static_cast<size_t>(capacity), "%s",
                  "VELLUM_PRINTER not set: /dev/usb/lp*, /dev/lp*, else lp -o raw");
  else
    std::snprintf(text, static_cast<size_t>(capacity), "VELLUM_PRINTER=%s", s.printer.c_str());
}

const char* MouseText() {
  return pc::current_settings().mouse ? "on; VELLUM_MOUSE=off leaves the mouse to the terminal"
                                      : "off (VELLUM_MOUSE=off)";
}

// One line per speed, in the order of pc::Speed.
const char* const SpeedLines[] = {
    "a 486/50's pace for the programs; VELLUM_SPEED=max: full speed",
    "a 486/33's pace for the programs (VELLUM_SPEED=486/33)",
    "a 486/25's pace for the programs (VELLUM_SPEED=486/25)",
    "a 386/40's pace for the programs (VELLUM_SPEED=386/40)",
    "a 386/33's pace for the programs (VELLUM_SPEED=386/33)",
    "a 386SX/20's pace for the programs (VELLUM_SPEED=lower)",
    "none: the programs draw at full speed (VELLUM_SPEED=max)",
};

// The speed is used as an index without a check, so SpeedLines needs a line for each pc::Speed
// value in the same order.
const char* SpeedText() { return SpeedLines[static_cast<int>(pc::current_settings().speed)]; }

bool OpenHelpWindow() {
  // The rows are counted before the window opens because its height depends on them; the drawing
  // loop below must apply the same Taken test.
  int keys = 0;
  for (int i = 0; i < HelpKeyCount; ++i)
    if (Taken(HelpKeys[i].When)) ++keys;
  // A blank line between keys and settings where the screen has room.
  const bool gap = keys + 1 + kSettingLines + 2 <= kMostRows;
  // On a terminal with a menu, saving and printing, 19 keys and 4 settings give 23 inner rows, and
  // the frame makes 25 with no room for a gap. With one output choice less, 18 keys + 1 blank + 4
  // settings fill the same 23.
  const int inner = keys + (gap ? 1 : 0) + kSettingLines;
  const int rows = Viewer->ScreenRows;
  const int height = inner + 2 < kMostRows ? inner + 2 : kMostRows;
  // Centres the window, rows counting from 1: a height of 25 gives top 1 on a 25-row screen, and
  // (50 - 25) / 2 + 1 = 13 with bottom 37 on a 50-row one.
  const uint8_t top = static_cast<uint8_t>((rows - height) / 2 + 1);
  const uint8_t bottom = static_cast<uint8_t>(top + height - 1);

  const uint8_t normal = Viewer->NormalAttr, heading = Viewer->Highlight1Attr, key = Viewer->Highlight3Attr;
  // Nothing has been drawn or changed up to here, so a caller that gets false has nothing to undo.
  if (!OpenWindow(kLeft, top, kRight, bottom, Foreground(normal), Background(normal), FrameSingle)) return false;
  pc::crt::set_text_attr(normal);
  PutCentred(kLeft, kRight, top, Foreground(heading), Background(heading), Str(" Keys of the reader "));
  PutCentred(kLeft, kRight, bottom, Foreground(normal), Background(normal), Str(" Any key returns to the text "));

  uint8_t row = static_cast<uint8_t>(top + 1);
  // Stopping at the bottom row keeps the text off the frame if the table outgrows the height
  // limit.
  for (int i = 0; i < HelpKeyCount && row < bottom; ++i) {
    if (!Taken(HelpKeys[i].When)) continue;
    PutText(kTextColumn, row, key, Fitting(HelpKeys[i].Keys, kTextColumn));
    PutText(kDoesColumn, row, normal, Fitting(HelpKeys[i].Does, kDoesColumn));
    ++row;
  }
  if (gap) ++row;
  // The settings array keeps a pointer to this buffer, so it must live as long as the array. Its
  // 127 characters exceed the 65 that can be shown.
  char printer[128];
  PrinterText(printer, sizeof printer);
  const struct {
    const char* Name;
    const char* Value;
  } settings[] = {
      {"Saving", SaveFormText()}, {"Printer", printer}, {"Mouse", kInPage ? nullptr : MouseText()}, {"Speed", SpeedText()}};
  for (const auto& setting : settings) {
    // In the page the mouse has no value and is passed over, which matches the smaller
    // kSettingLines there.
    if (!setting.Value) continue;
    if (row >= bottom) break;
    PutText(kTextColumn, row, heading, Str(setting.Name));
    PutText(kValueColumn, row, normal, Fitting(setting.Value, kValueColumn));
    ++row;
  }
  return true;
}

bool IsHelpKey(uint8_t key, bool extended) {
  // An extended key's byte is a scan code and not a character, so the two kinds must be told apart
  // before comparing.
  if (extended) return key == ScanF1;
  return key == '?' || key == 'H' || key == 'h';
}

void ShowHelp() {
  if (!OpenHelpWindow()) return;
  for (;;) {
    uint8_t k = WaitKey();
    // Read straight after WaitKey, since the flag describes the key just returned.
    const bool extended = Keyboard->KeyWasExtended;
    // A click closes it like a key; the wheel does not.
    if (extended && k == ScanMouse && (!Keyboard->MouseEventRead || Keyboard->Mouse.kind != pc::MouseKind::Press))
      continue;
    break;
  }
  CloseWindow();
  // OpenHelpWindow set the console's attribute itself, and this puts the normal one back for later
  // writes.
  UseNormalAttribute();
}

// Needs no issue and no screen: it never calls Taken but names the condition after the key, for
// example "save text to a file (if offered)". The page's rows are left out.
void WriteUsage(std::FILE* out) {
  std::fputs(
      "Usage: vellum [SCHEME]\n"
      "       vellum --help | --version\n"
      "\n"
      "Shows the issue that this viewer carries, one screen at a time. SCHEME is\n"
      "a colour scheme from 0 to 18; without it the issue's own is used.\n"
      "\n"
      "Keys (F1, ? or H shows them in the viewer):\n",
      out);
  for (int i = 0; i < HelpKeyCount; ++i) {
    const HelpKey& k = HelpKeys[i];
    if (k.When == HelpWhen::Page) continue;
    const char* note = k.When == HelpWhen::WithMenu      ? " (two or more sections)"
                       : k.When == HelpWhen::WithoutMenu ? " (one section or none)"
                       : k.When == HelpWhen::WithSaving || k.When == HelpWhen::WithPrinting
                           ? " (if offered)"
                           : "";
    // The width pads short key names but does not cut long ones; a name over 27 characters would
    // push its description to the right.
    std::fprintf(out, "  %-27s%s%s\n", k.Keys, k.Does, note);
  }
  std::fputs(
      "\n"
      "Settings (environment variables):\n"
      "  VELLUM_DISPLAY   auto, terminal, sdl, headless: where the screen is shown\n"
      "  VELLUM_ADAPTER   vga, ega, cga, mono: the display adapter of the PC\n"
      "  VELLUM_ROWS      25, 43, 50: text rows (default: the most that fit)\n"
      "  VELLUM_COLORS    direct, 256, 16, 8, mono: the terminal's colours\n"
      "  VELLUM_SAVE      utf8, cp437: how T writes text (default: by the locale)\n"
      "  VELLUM_MOUSE     on, off: the wheel and clicks (default on; off leaves\n"
      "                   the mouse to the terminal, for selecting text)\n"
      "  VELLUM_PRINTER   a device, a file or |COMMAND: the printer (see below)\n"
      "  VELLUM_EMS_KB    0 to 32768: expanded memory in KB (default 4096)\n"
      "  VELLUM_SPEED     486/50, 486/33, 486/25, 386/40, 386/33, lower, max: the\n"
      "                   period machine whose pace the example programs' video\n"
      "                   memory keeps (default 486/50; max: none)\n"
      "  VELLUM_SWAP_DIR  where swap files go (default $XDG_RUNTIME_DIR, else\n"
      "                   $TMPDIR or /tmp)\n"
      "  VELLUM_KEYS, VELLUM_SNAPSHOT  headless runs: scripted keys, and the\n"
      "                   last screen written to a file at the end\n"
      "\n"
      "Printing (P) goes to VELLUM_PRINTER: a printer device such as /dev/usb/lp0,\n"
      "any file (print jobs are added to its end), or |COMMAND, run without a\n"
      "shell, for example \"|lp -d QUEUE -o raw\" for a CUPS queue. Without it: the\n"
      "first of /dev/usb/lp0..3 and /dev/lp0..3 that opens, else lp -o raw when\n"
      "LPDEST or PRINTER names a queue, else no printer. The bytes go out raw,\n"
      "PCL or ESC/P as chosen when printing.\n"
      "\n"
      "A linked program (X) is looked for beside the viewer, then in libexec/vellum\n"
      "beside the viewer's folder (/usr/libexec/vellum for /usr/bin/vellum), then\n"
      "on the PATH; a viewer vellum-build wrote elsewhere also looks where the\n"
      "viewer it was made from does.\n",
      out);
}

bool AnswerHelpOrVersion(int argc, char** argv) {
  // Any other argument count is left to the normal start, and so is a single argument that matches
  // neither word exactly, such as the colour scheme "5".
  if (argc != 2 || !argv[1]) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    WriteUsage(stdout);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    // VELLUM_VERSION must be a string literal, because it is joined to its neighbours at compile
    // time.
    std::fputs("vellum " VELLUM_VERSION "\n", stdout);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}
