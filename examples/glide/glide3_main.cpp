#include "examples/glide/glide3.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return glide3::run();
}
