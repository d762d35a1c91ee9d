// The screen test: frames, a pop-up window, the 16 colours as text and as
// backgrounds, all 256 glyphs, and every key read echoed as its PC codes
// (character/scan code) with its name. Ctrl-Q ends it.
//
//   screen_test [--log FILE]   also appends each key's codes and name to FILE
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/bios/video_bios.h"
#include "pc/boot.h"
#include "pc/crt/crt.h"
#include "pc/exit_chain.h"
#include "pc/keyboard/key_names.h"
#include "pc/text/text_video.h"
#include "viewer/support/blink_switch.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/screen_kit.h"
#include "viewer/support/start_up.h"
#include "viewer/support/window_stack.h"

namespace {

constexpr uint8_t kQuitKey = 0x11;  // Ctrl-Q
constexpr int kLogTop = 21;         // rows of the key log; full width, so it scrolls as a region

const char* const kColourNames[16] = {"black",      "blue",        "green",      "cyan",
                                      "red",        "magenta",     "brown",      "light grey",
                                      "dark grey",  "light blue",  "light green", "light cyan",
                                      "light red",  "light magenta", "yellow",   "white"};

std::FILE* g_log = nullptr;

// A readable name of a character key: the key for the few control
// characters that have one, C- and the letter for the others.
std::string CharacterName(uint8_t ch) {
  struct Named {
    uint8_t ch;
    const char* name;
  };
  static const Named kNamed[] = {{0x0D, "Enter"}, {0x0A, "C-Enter"}, {0x08, "Backspace"}, {0x09, "Tab"},
                                 {0x1B, "Esc"},   {0x20, "Space"},   {0x7F, "C-Backspace"}};
  for (const Named& n : kNamed)
    if (n.ch == ch) return n.name;
  if (ch >= 1 && ch <= 26) return std::string("C-") + static_cast<char>('a' + ch - 1);
  if (ch > 0x20 && ch < 0x7F) return std::string(1, static_cast<char>(ch));
  char hex[8];
  std::snprintf(hex, sizeof hex, "char %02X", ch);
  return hex;
}

void DrawColours() {
  FramedArea(1, 2, 40, 19, 15, 1, FrameDouble);
  PutCentred(2, 39, 2, 14, 1, Str(" Colours "));
  for (int c = 0; c < 16; ++c) {
    char label[32];
    std::snprintf(label, sizeof label, "%2d %-13s", c, kColourNames[c]);
    PutColoured(3, static_cast<uint8_t>(3 + c), static_cast<uint8_t>(c), c == 0 ? 7 : 0, Str(label));
    PutColoured(21, static_cast<uint8_t>(3 + c), c < 8 ? 15 : 0, static_cast<uint8_t>(c), Str(" background "));
  }
}

void DrawGlyphs() {
  OpenWindow(41, 2, 80, 19, 0, 3, FrameSingle);
  PutCentred(42, 79, 2, 0, 3, Str(" All 256 glyphs "));
  for (int row = 0; row < 16; ++row) {
    char label[4];
    std::snprintf(label, sizeof label, "%X_", row);
    PutColoured(43, static_cast<uint8_t>(3 + row), 1, 3, Str(label));
    ShortString glyphs;
    for (int col = 0; col < 16; ++col) {
      Append(glyphs, static_cast<uint8_t>(row * 16 + col));
      Append(glyphs, ' ');
    }
    PutColoured(46, static_cast<uint8_t>(3 + row), 0, 3, glyphs);
  }
}

void DrawBars() {
  ClearArea(1, 1, 80, 1, 15, 1);
  PutCentred(1, 80, 1, 15, 1, Str("Screen test - every key is echoed as character/scan code; Ctrl-Q quits"));
  ClearArea(1, 20, 80, 20, 0, 7);
  PutText(2, 20, MakeAttr(0, 7), Str("Keys read (newest at the bottom):"));
  ClearArea(1, 25, 80, 25, 0, 3);
  PutText(2, 25, MakeAttr(0, 3), Str("Last key: (none yet)"));
}

// The PC codes of a key as WaitKey gives them: a character, or 0 and a scan
// code for an extended key.
void EchoKey(uint8_t ch, bool extended) {
  pc::PcKey key{extended ? uint8_t{0} : ch, extended ? ch : uint8_t{0}};
  char text[64];
  std::string name = extended ? pc::key_name(key) : CharacterName(ch);
  if (extended)
    std::snprintf(text, sizeof text, "00/%02X %s", ch, name.c_str());
  else
    std::snprintf(text, sizeof text, "%02X %s", ch, name.c_str());

  // The log: a console window over the full width; writing past its bottom
  // scrolls it by a line.
  pc::crt::window(1, kLogTop, 80, 24);
  pc::crt::set_text_attr(MakeAttr(14, 0));
  pc::crt::gotoxy(1, 24 - kLogTop + 1);
  pc::crt::write_char('\n');
  pc::crt::gotoxy(2, 24 - kLogTop + 1);
  pc::crt::write(text);
  pc::crt::window(1, 1, 80, pc::text_rows());

  ClearArea(1, 25, 80, 25, 0, 3);
  ShortString status = Str("Last key: ");
  AppendText(status, text);
  PutText(2, 25, MakeAttr(0, 3), status);
  if (g_log) {
    std::fprintf(g_log, "%s\n", text);
    std::fflush(g_log);
  }
}

void CloseLog() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--log") == 0) {
    g_log = std::fopen(argv[2], "a");
    if (!g_log) {
      pc::finish_program();
      std::fprintf(stderr, "screen_test: cannot open %s\n", argv[2]);
      return 1;
    }
    pc::add_exit_proc(CloseLog);
  } else if (argc != 1) {
    pc::finish_program();
    std::fprintf(stderr, "usage: screen_test [--log FILE]\n");
    return 2;
  }
  SupportUnitsStartUp();
  BlinkOff(AdapterEgaVga);
  pc::crt::set_text_attr(MakeAttr(7, 0));
  pc::crt::clr_scr();
  DrawBars();
  DrawColours();
  DrawGlyphs();
  ClearArea(1, kLogTop, 80, 24, 14, 0);
  CursorHidden();
  while (true) {
    uint8_t ch = WaitKey();
    bool extended = Keyboard->KeyWasExtended;
    EchoKey(ch, extended);
    if (!extended && ch == kQuitKey) break;
  }
  pc::terminate(0);
}
