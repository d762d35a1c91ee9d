#include "examples/hueroll/hueroll.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return hueroll::run(argc, argv);
}
