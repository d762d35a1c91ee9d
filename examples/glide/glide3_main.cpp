#include "examples/common/program_usage.h"
#include "examples/glide/glide3.h"
#include "pc/boot.h"
#include "pc/crt/crt.h"

int main(int argc, char** argv) {
  if (examples::answer_help_or_version(argc, argv, "glide3"))
    return 0;  // --help, --version: before the machine starts
  pc::boot(argc, argv);
  pc::crt::copy_console_when_redirected();
  return glide3::run();
}
