#include "examples/glide/glide1.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide1::run();
}
