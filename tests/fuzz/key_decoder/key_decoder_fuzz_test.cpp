// The key decoder's fuzz body over seeded random inputs, so that every test
// run covers it without a fuzzing engine.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/fuzz/key_decoder/key_decoder_fuzz_body.h"

namespace {

// Bytes of escape sequences and UTF-8 come up often, so that random input
// reaches deep into the table.
uint8_t TerminalByte(std::mt19937& random) {
  static const uint8_t kBytes[] = {0x1B, 0x1B, '[', '[', 'O', '1', '2', '3', '5', ';', '~', '$', '^', '@', 'A', 'P',
                                   '<', 'M', 'm', 'a', 'Z', 0x7F, '\r', 0xC3, 0xA9, 0xE2, 0x94, 0x80, 0xF0, key_decoder_fuzz::kQuietTime};
  return random() % 4 ? kBytes[random() % sizeof kBytes] : static_cast<uint8_t>(random());
}

TEST(KeyDecoderFuzz, RandomTerminalBytes) {
  std::mt19937 random(3);
  for (int round = 0; round < 1000; ++round) {
    std::vector<uint8_t> input(1 + random() % 48);
    input[0] = static_cast<uint8_t>(random());
    for (size_t i = 1; i < input.size(); ++i) input[i] = TerminalByte(random);
    const char* failure = key_decoder_fuzz::FuzzKeyDecoder(input.data(), input.size());
    ASSERT_EQ(failure, nullptr) << failure << " (round " << round << ")";
  }
}

}  // namespace
