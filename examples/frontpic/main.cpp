#include "examples/common/program_usage.h"
#include "examples/frontpic/frontpic.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  if (examples::answer_help_or_version(argc, argv, "frontpic"))
    return 0;  // --help, --version: before the machine starts
  pc::boot(argc, argv);
  return frontpic::run();
}
