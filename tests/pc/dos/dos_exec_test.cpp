#include <gtest/gtest.h>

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

}  // namespace
