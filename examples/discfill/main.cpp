#include "examples/discfill/discfill.h"
#include "pc/boot.h"

int main(int argc, char** argv) {
  pc::boot(argc, argv);
  return discfill::run();
}
