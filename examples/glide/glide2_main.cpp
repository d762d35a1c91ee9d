#include "examples/glide/glide2.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide2::run();
}
