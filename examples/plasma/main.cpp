#include "examples/plasma/plasma.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return plasma::run();
}
