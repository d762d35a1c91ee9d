#include "examples/hueroll/hueroll.h"
#include "pc/boot.h"
#include "pc/crt/crt.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  pc::crt::copy_console_when_redirected();
  return hueroll::run(argc, argv);
}
