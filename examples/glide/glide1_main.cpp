#include "examples/glide/glide1.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide1::run();
}
