#include "examples/glide/glide4.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide4::run();
}
