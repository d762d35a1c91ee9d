// The fuzz bodies over seeded random inputs, so that every test run covers
// them without a fuzzing engine.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/issue/issue_fuzz_bodies.h"

namespace {

// Bytes that mean something to the decoder come up often.
uint8_t InterestingByte(std::mt19937& random) {
  static const uint8_t kBytes[] = {0x0D, 0x00, 0x1B, 0x01, 0x09, 0x06, 0x04, 0x7E, 0x7F, 0xFE, 0xFF, '1', '3', '5', 'a', ' '};
  return random() % 3 ? kBytes[random() % sizeof kBytes] : static_cast<uint8_t>(random());
}

TEST(IssueFuzz, LineDecodingOnRandomLines) {
  std::mt19937 random(7);
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> input(3 + random() % 40);
    for (uint8_t& b : input) b = InterestingByte(random);
    const char* failure = issue_fuzz::FuzzLineDecoding(input.data(), input.size());
    ASSERT_EQ(failure, nullptr) << failure << " (round " << round << ")";
  }
}

TEST(IssueFuzz, ValidatorAndDumpOnDamagedImages) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> input(4 * (1 + random() % 6));
    for (size_t i = 0; i < input.size(); ++i) input[i] = i % 4 == 3 ? InterestingByte(random) : random();
    const char* failure = issue_fuzz::FuzzIssueImage(input.data(), input.size());
    ASSERT_EQ(failure, nullptr) << failure << " (round " << round << ")";
  }
}

TEST(IssueFuzz, BuilderRoundTripsRandomSources) {
  const char* pieces[] = {".title ", "T", ".section ", "S", ".runs ", "═ 3 ", "20h 9 ", "x 13 ", ".attr-runs ",
                          "1Fh ─ 27 ", ".menu-header ", ".info ", ".dictionary off", ".dictionary on", ".margin 3",
                          ".margin 0", ".colours 4", ".output save", "\\1", "\\2", "\\3", "\\0", "\\t", "\\f", "\\p", "\\\\", "\\x00",
                          "\\x05", "\\x1B", "\\.", "\\#", "#", ".", "-C-", "[X", "]", " the ", "s of", "ation", "   ",
                          "──", "│", "☺", "é", "~", "€", "=====", "\t", "\n", "\n", "\n", "\n"};
  std::mt19937 random(5);
  for (int round = 0; round < 1500; ++round) {
    std::string text = random() % 2 ? ".title Fuzz\n" : "";
    int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    const char* failure =
        issue_fuzz::FuzzIssueSource(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_EQ(failure, nullptr) << failure << " (round " << round << ")\n" << text;
  }
}

}  // namespace
