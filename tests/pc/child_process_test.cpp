#include <gtest/gtest.h>

#include <string>

#include "pc/child_process.h"

namespace {

TEST(ChildProcess, CommandWordsSplitAtBlanksAndTabs) {
  struct Case {
    const char* text;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {"   ", 0, "", ""},
      {" a  b c d e", 4, "a", "d"},  // at most four words
      {"lp\t-d  office", 3, "lp", "office"},
      {"  lp -d  Q\t-o raw ", 4, "lp", "-o"},
      {"one", 1, "one", "one"},
  };
  for (const Case& c : cases) {
    std::string words[4];
    ASSERT_EQ(pc::split_command_words(c.text, words, 4), c.count) << c.text;
    if (c.count == 0) continue;
    EXPECT_EQ(words[0], c.first) << c.text;
    EXPECT_EQ(words[c.count - 1], c.last) << c.text;
  }
}

}  // namespace
