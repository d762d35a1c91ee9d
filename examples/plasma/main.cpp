#include "examples/plasma/plasma.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return plasma::run();
}
