#include "examples/common/program_usage.h"
#include "examples/hueroll/hueroll.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  if (examples::answer_help_or_version(argc, argv, "hueroll"))
    return 0;  // --help, --version: before the machine starts
  pc::boot(argc, argv);
  return hueroll::run(argc, argv);
}
