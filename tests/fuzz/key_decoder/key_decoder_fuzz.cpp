// libFuzzer entry: see key_decoder_fuzz_body.h.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/key_decoder/key_decoder_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* failure = key_decoder_fuzz::FuzzKeyDecoder(data, size)) {
    std::fprintf(stderr, "FuzzKeyDecoder: %s\n", failure);
    std::abort();
  }
  return 0;
}
