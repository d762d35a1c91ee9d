#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <string>
#include <thread>

#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_exec.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace pc::dos;
using test_support::TempDir;

TEST(DosExec, ArgumentsAreSplitAtBlanksWithoutAShell) {
  TempDir dir;
  pc::MachineGuard guard;
  std::string out = dir / "args";
  std::string line = "args " + out + "  one   two $HOME;echo `x` *";
  ASSERT_EQ(exec_program(CHILD_PROBE_PATH, line), kDosOk);
  EXPECT_EQ(test_support::read_file(out), "one\ntwo\n$HOME;echo\n`x`\n*\n");
}

TEST(DosExec, StartFailuresMapToDosCodes) {
  TempDir dir;
  pc::MachineGuard guard;
  std::string data = dir.write("data", "not a program");
  std::string script = dir.write("noformat", "\x7f" "ELF garbage", true);
  struct Case {
    std::string path;
    uint16_t code;
  } cases[] = {
      {dir / "missing", kDosFileNotFound},
      {"", kDosFileNotFound},
      {data, kDosAccessDenied},
      {dir.path(), kDosAccessDenied},
      {script, kDosBadFormat},
      {"Q:\\PROG.EXE", kDosPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(exec_program(c.path, ""), c.code) << c.path;
}

// The child's exit code is not a start failure.
TEST(DosExec, ChildExitCodeIsNotReported) {
  pc::MachineGuard guard;
  EXPECT_EQ(exec_program(CHILD_PROBE_PATH, "exit 3"), kDosOk);
}

// The one-letter state of a process ('Z' for one that has ended but is not
// yet reaped), or 0 when there is none.
char process_state(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A program killed outright (SIGKILL: no exit chain runs) while its child
// runs does not leave the child running.
TEST(DosExec, ChildDiesWithItsParent) {
  TempDir dir;
  std::string pid_file = dir / "pid";
  pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    pc::MachineGuard guard;
    exec_program(CHILD_PROBE_PATH, "pid " + pid_file + " 20000");
    _exit(0);
  }
  ASSERT_TRUE(wait_until([&] { return test_support::exists(pid_file); }));
  pid_t child = std::stoi(test_support::read_file(pid_file));
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  bool ended = wait_until([&] {
    char state = process_state(child);
    return state == 0 || state == 'Z';
  });
  if (!ended) kill(child, SIGKILL);
  EXPECT_TRUE(ended) << "the child outlived its parent";
}

}  // namespace
