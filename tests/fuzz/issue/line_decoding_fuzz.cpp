// libFuzzer entry: see issue_fuzz_bodies.h.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/issue/issue_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* failure = issue_fuzz::FuzzLineDecoding(data, size)) {
    std::fprintf(stderr, "FuzzLineDecoding: %s\n", failure);
    std::abort();
  }
  return 0;
}
