#include "examples/glide/glide2.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide2::run();
}
