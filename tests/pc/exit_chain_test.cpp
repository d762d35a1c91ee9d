#include "pc/exit_chain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "pc/boot.h"
#include "pc/host/headless/headless_host.h"
#include "pc/keyboard/key_names.h"
#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"

namespace {

pc::PcKey Key(const char* name) {
  pc::PcKey key;
  EXPECT_TRUE(pc::key_from_name(name, key)) << name;
  return key;
}

// The keys of job control never reach the program: they are its signals,
// acted on at the next look. A glyph typed by the same code is a key.
TEST(JobControlKeys, AreSignalsNotKeys) {
  pc::MachineGuard guard;
  EXPECT_TRUE(pc::push_key(Key("C-z")));
  EXPECT_FALSE(pc::key_in_buffer());
  EXPECT_TRUE(pc::signal_pending());
  pc::check_signals();
  EXPECT_EQ(pc::headless_host()->stops(), 1);
  EXPECT_FALSE(pc::signal_pending()) << "a stop is made once";
  EXPECT_TRUE(pc::push_key(pc::PcKey{0x03, 0}));  // the heart, typed by its code
  EXPECT_TRUE(pc::push_key(pc::PcKey{0x1A, 0}));
  EXPECT_FALSE(pc::signal_pending());
  pc::PcKey keys[4];
  EXPECT_EQ(pc::buffered_keys(keys, 4), 2);
  pc::PcKey got;
  ASSERT_TRUE(pc::pop_key(got));
  EXPECT_EQ(got.ch, 0x03);
}

// Ctrl-C ends as SIGINT would (130), through the program's interrupt
// handler first; Ctrl-\ as SIGQUIT (131).
TEST(JobControlKeysDeathTest, EndTheProgramAsTheirSignals) {
  EXPECT_EXIT(
      {
        pc::MachineGuard guard;
        pc::set_interrupt_handler([] { std::fputs("interrupt handler\n", stderr); });
        pc::push_key(Key("C-c"));
        pc::check_signals();
        std::exit(7);
      },
      ::testing::ExitedWithCode(130), "interrupt handler");
  EXPECT_EXIT(
      {
        pc::MachineGuard guard;
        pc::push_key(Key("C-\\"));
        pc::check_signals();
        std::exit(7);
      },
      ::testing::ExitedWithCode(131), "");
}

// A host that notes its shutdown in a file: the shutdown of a window waits
// on its library's lock, which the interrupted program may hold.
class NotingHost : public pc::HeadlessHost {
 public:
  explicit NotingHost(std::string mark) : mark_(std::move(mark)) {}
  void shutdown(const pc::Picture&) override {
    FILE* f = std::fopen(mark_.c_str(), "w");
    if (f) std::fclose(f);
  }

 private:
  std::string mark_;
};

// A program started as every program is, its host replaced by one that notes.
void BootWithNotingHost(const std::string& mark) {
  setenv("VELLUM_DISPLAY", "headless", 1);
  char name[] = "program";
  char* argv[] = {name, nullptr};
  pc::boot(1, argv, pc::BootHost::Headless);
  pc::machine().install_host(std::make_unique<NotingHost>(mark));
}

// A second signal while the first waits for the program's next look ends it
// at once, and with only what is safe in a signal handler: the host's
// shutdown is left to the normal path, which the first signal takes.
TEST(ExitChainDeathTest, ASecondSignalEndsAtOnceWithoutTheHostsShutdown) {
  test_support::TempDir dir;
  const std::string mark = dir / "shut-down";
  EXPECT_EXIT(
      {
        BootWithNotingHost(mark);
        std::raise(SIGTERM);  // noted
        std::raise(SIGTERM);  // the program has not looked yet: out at once
        std::exit(7);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_NE(access(mark.c_str(), F_OK), 0) << "the second signal ran the host's shutdown";

  // The first signal alone takes the normal path, which shuts the host down.
  EXPECT_EXIT(
      {
        BootWithNotingHost(mark);
        std::raise(SIGTERM);
        pc::check_signals();
        std::exit(7);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "");
  EXPECT_EQ(access(mark.c_str(), F_OK), 0);
}

}  // namespace
