// The one key pump of the terminal hosts: its Esc rule and its full-buffer
// rule, on a pseudo terminal.
#include "pc/host/terminal/key_reader.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "pc/keyboard/keyboard.h"
#include "tests/support/machine_guard.h"

namespace pc {
namespace {

// ESCDELAY set for one scope, put back after.
class EscDelay {
 public:
  explicit EscDelay(const char* value) {
    const char* old = std::getenv("ESCDELAY");
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value) setenv("ESCDELAY", value, 1);
    else unsetenv("ESCDELAY");
  }
  ~EscDelay() {
    if (had_) setenv("ESCDELAY", old_.c_str(), 1);
    else unsetenv("ESCDELAY");
  }

 private:
  bool had_ = false;
  std::string old_;
};

// A raw pty whose slave the reader reads; the test types on the master.
struct Terminal {
  int master = -1, slave = -1;
  TerminalIo io;
  Terminal() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    termios raw = {};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);  // as a host leaves it: bytes as they are typed
    tcsetattr(slave, TCSANOW, &raw);
    io.open_fd(slave, false);
  }
  ~Terminal() {
    if (master >= 0) close(master), close(slave);
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
};

TEST(KeyReader, EscDelayComesFromTheEnvironmentWithinItsRange) {
  struct Case {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 25}, {"100", 100}, {"1", 1}, {"0", 25}, {"20000", 25}, {"50ms", 25}, {"", 25}};
  for (const Case& c : cases) {
    EscDelay env(c.value);
    EXPECT_EQ(esc_delay_from_environment(), c.ms) << (c.value ? c.value : "(unset)");
  }
}

// A lone Esc is a key once the terminal has been quiet for ESCDELAY.
TEST(KeyReader, LoneEscIsDecidedAfterTheDelay) {
  MachineGuard guard;
  EscDelay env("60");
  Terminal t;
  ASSERT_GE(t.master, 0);
  KeyReader reader;
  reader.reset(kXtermKeys);
  t.type("\x1b");
  ASSERT_EQ(reader.read(t.io, 1000), KeyReader::Read::Bytes);
  EXPECT_EQ(reader.deliver(), 0) << "an Esc may still begin a sequence";
  auto start = std::chrono::steady_clock::now();
  KeyReader::Read r;
  do r = reader.read(t.io, -1);
  while (r == KeyReader::Read::Quiet);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(r, KeyReader::Read::EscTimedOut);
  EXPECT_GE(waited.count(), 50);
  ASSERT_EQ(reader.deliver(), 1);
  PcKey key;
  ASSERT_TRUE(pop_key(key));
  EXPECT_EQ(key.ch, 0x1B);
}

// Keys that do not fit wait in the reader, in order, until there is room.
TEST(KeyReader, AFullBufferHoldsTheRestInOrder) {
  MachineGuard guard;
  Terminal t;
  ASSERT_GE(t.master, 0);
  KeyReader reader;
  reader.reset(kXtermKeys);
  std::string typed;
  for (int i = 0; i < kKeyBufferCapacity + 5; ++i) typed += static_cast<char>('A' + i % 26);
  t.type(typed);
  while (reader.read(t.io, 100) == KeyReader::Read::Bytes) {
  }
  EXPECT_EQ(reader.deliver(), kKeyBufferCapacity);
  std::string got;
  PcKey key;
  while (got.size() < typed.size()) {
    if (!pop_key(key)) {
      ASSERT_GT(reader.deliver(), 0) << "the held keys never came";
      continue;
    }
    got += static_cast<char>(key.ch);
    reader.deliver();
  }
  EXPECT_EQ(got, typed);
}

}  // namespace
}  // namespace pc
