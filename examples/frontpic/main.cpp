#include "examples/frontpic/frontpic.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return frontpic::run();
}
