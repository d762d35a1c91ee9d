#include "viewer/output/text_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kSettings[] = {"VELLUM_DISPLAY", "VELLUM_KEYS", "VELLUM_SNAPSHOT", "VELLUM_ROWS"};

// The settings named here and no others, for the length of a test.
class Environment {
 public:
  Environment() {
    for (const char* name : kSettings) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::string(value) : std::string("\x01"));
      unsetenv(name);
    }
  }
  ~Environment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i] == "\x01") unsetenv(kSettings[i]);
      else setenv(kSettings[i], saved_[i].c_str(), 1);
    }
  }

 private:
  std::vector<std::string> saved_;
};

// Standard output on another descriptor (a file, a terminal) until the end
// of the scope.
class StdoutOn {
 public:
  explicit StdoutOn(int fd) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    dup2(fd, STDOUT_FILENO);
  }
  ~StdoutOn() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

// The issue goes to standard output only when that is not a terminal and
// no run to be shown or tested was asked for.
TEST(TextOutput, OnlyForAPipeOrFileWithNothingElseAsked) {
  struct Case {
    bool terminal;
    const char* setting;  // NAME=VALUE, or empty
    bool asText;
  } cases[] = {
      {false, "", true},
      {false, "VELLUM_DISPLAY=auto", true},
      {false, "VELLUM_DISPLAY=headless", false},
      {false, "VELLUM_DISPLAY=terminal", false},
      {false, "VELLUM_KEYS=Q", false},
      {false, "VELLUM_SNAPSHOT=screen.txt", false},
      {false, "VELLUM_ROWS=30", false},  // refused: the start-up says so, on stderr
      {true, "", false},
  };
  int file = open("/dev/null", O_WRONLY);
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int pty = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(pty, 0);
  for (const Case& c : cases) {
    Environment environment;
    std::string setting = c.setting;
    if (!setting.empty()) {
      size_t at = setting.find('=');
      setenv(setting.substr(0, at).c_str(), setting.substr(at + 1).c_str(), 1);
    }
    bool asText;
    {
      StdoutOn redirected(c.terminal ? pty : file);
      asText = IssueGoesToStandardOutput();
    }
    EXPECT_EQ(asText, c.asText) << (c.terminal ? "terminal " : "file ") << c.setting;
  }
  close(pty);
  close(master);
  close(file);
}

}  // namespace
