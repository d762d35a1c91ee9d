#include "examples/common/program_usage.h"
#include "examples/glide/glide4.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  if (examples::answer_help_or_version(argc, argv, "glide4"))
    return 0;  // --help, --version: before the machine starts
  pc::boot(argc, argv);
  return glide4::run();
}
