#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/carried_program.h"
#include "pc/crt/crt.h"
#include "pc/dos/program_table.h"
#include "pc/exit_chain.h"
#include "pc/host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/text/text_snapshot.h"
#include "tests/support/machine_guard.h"

namespace {

// What the child saw and did, for the test to look at afterwards.
struct ChildRecord {
  bool parent_machine_visible = true;
  bool own_chain_ran = false;
  std::string arguments;
};
ChildRecord* g_record = nullptr;
bool g_parent_proc_ran = false;

void child_exit_proc() { g_record->own_chain_ran = true; }
void parent_exit_proc() { g_parent_proc_ran = true; }

// A child as a program's main() is: its own machine, an exit procedure,
// something on its screen, an exit code.
int child_main(int argc, char** argv) {
  g_record->parent_machine_visible = pc::has_machine();
  for (int i = 1; i < argc; ++i) g_record->arguments += std::string(i > 1 ? " " : "") + argv[i];
  pc::Machine* m = new pc::Machine(pc::Settings());
  m->install_host(std::make_unique<pc::HeadlessHost>());
  m->start_text_mode(25);
  pc::add_exit_proc(child_exit_proc);
  pc::crt::write("child was here");
  return 7;
}

int child_without_machine(int, char**) { return 3; }

TEST(CarriedProgram, RunsWithItsOwnMachineAndChainAndGivesTheParentsBack) {
  pc::MachineGuard guard;
  pc::crt::write("parent");
  pc::add_exit_proc(parent_exit_proc);
  g_parent_proc_ran = false;
  ChildRecord record;
  g_record = &record;
  char name[] = "/bin/child", one[] = "one", two[] = "two";
  char* argv[] = {name, one, two, nullptr};

  EXPECT_EQ(pc::run_carried_program(child_main, 3, argv), 7);

  EXPECT_FALSE(record.parent_machine_visible);
  EXPECT_TRUE(record.own_chain_ran);
  EXPECT_FALSE(g_parent_proc_ran) << "the child's end ran the parent's exit chain";
  EXPECT_EQ(record.arguments, "one two");
  ASSERT_TRUE(pc::has_machine());
  EXPECT_EQ(&pc::machine(), &*guard);
  EXPECT_EQ(pc::text_row(1), "parent") << "the child's own screen is not the parent's";
  pc::remove_exit_proc(parent_exit_proc);
  g_record = nullptr;
}

TEST(CarriedProgram, AChildThatEndsBeforeItsMachineStillGivesTheParentBack) {
  pc::MachineGuard guard;
  EXPECT_EQ(pc::run_carried_program(child_without_machine, 0, nullptr), 3);
  EXPECT_EQ(&pc::machine(), &*guard);
}

TEST(ProgramTable, FindsProgramsByTheirFileNameInAnyCase) {
  ASSERT_TRUE(pc::dos::register_program("carried-probe", child_without_machine));
  EXPECT_EQ(pc::dos::find_program("/bin/CARRIED-PROBE"), child_without_machine);
  EXPECT_EQ(pc::dos::find_program("C:\\BIN\\Carried-Probe"), child_without_machine);
  EXPECT_EQ(pc::dos::find_program("/bin/carried-probe.exe"), nullptr);
  EXPECT_EQ(pc::dos::find_program("/carried-probe/other"), nullptr);
  EXPECT_FALSE(pc::dos::register_program("", child_without_machine));
}

}  // namespace
