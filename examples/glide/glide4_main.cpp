#include "examples/glide/glide4.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide4::run();
}
