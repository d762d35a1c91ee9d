#include "examples/frontpic/frontpic.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return frontpic::run();
}
