#include "examples/common/program_usage.h"

#include <cstdio>
#include <cstring>

#ifndef VELLUM_VERSION
#error "the build gives VELLUM_VERSION, the project's version"
#endif

namespace examples {

namespace {

struct Usage {
  const char* name;
  const char* arguments;  // after the name on the usage line
  const char* text;
};

const Usage usages[] = {
    {"frontpic", "",
     "Shows the issue's title picture, its colours flowing\n"
     "through the lettering, until a key is pressed. Other\n"
     "arguments are ignored.\n"},
    {"discfill", "",
     "Asks how many circles to draw (the answer may come from\n"
     "a pipe), fills that many with horizontal lines, then as\n"
     "many with vertical lines. An answer that is not a number\n"
     "above 0 ends it with exit status 1.\n"},
    {"hueroll", " [C]",
     "Shows the ramp palette as a band of colour bars until a\n"
     "key is pressed. With an argument that begins with a\n"
     "capital C the colours roll along the band.\n"},
    {"glide1", "",
     "Six ships on cyan, drawn opaque: their empty pixels show\n"
     "as black boxes. A key ends it.\n"},
    {"glide2", "",
     "Six ships on cyan, drawn transparent: the background\n"
     "shows through. A key ends it.\n"},
    {"glide3", "",
     "A ship bouncing over black, erased with black after each\n"
     "step, until a key is pressed.\n"},
    {"glide4", "",
     "A ship over stripes, putting back what it covered after\n"
     "each step, until a key is pressed.\n"},
    {"plasma", "",
     "Grows a plasma cloud and rolls its palette, black to\n"
     "bright cyan and back, until a key is pressed.\n"},
};

const char shared[] =
    "\n"
    "It runs on the viewer's emulated PC: in an SDL window when\n"
    "there is a display, else in the terminal. The settings are\n"
    "the viewer's (vellum --help lists them), among them\n"
    "VELLUM_DISPLAY, VELLUM_ADAPTER and VELLUM_SPEED: the\n"
    "period machine whose pace drawing keeps, 486/50 unless\n"
    "it names 486/33, 486/25, 386/40, 386/33, lower, or max\n"
    "for none.\n"
    "\n"
    "Ctrl-C ends it at once (exit status 130), also while it\n"
    "draws; Ctrl-Z suspends it for the shell, and fg brings it\n"
    "back where it was.\n";

}  // namespace

bool answer_help_or_version(int argc, char** argv, const char* name) {
  if (argc != 2 || !argv[1]) return false;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, VELLUM_VERSION);
  } else if (std::strcmp(argv[1], "--help") == 0) {
    for (const Usage& u : usages) {
      if (std::strcmp(u.name, name) != 0) continue;
      std::printf("Usage: %s%s\n       %s --help | --version\n\n",
                  name, u.arguments, name);
      std::fputs(u.text, stdout);
    }
    std::fputs(shared, stdout);
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace examples
