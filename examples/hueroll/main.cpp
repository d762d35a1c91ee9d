#include "examples/hueroll/hueroll.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return hueroll::run(argc, argv);
}
