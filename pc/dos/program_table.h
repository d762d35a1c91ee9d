// The programs a build carries inside itself. The web page has no processes:
// a program started there (DOS function 4Bh) is one of the page's own, run
// in the same process with a machine of its own. The page's program level
// registers them; this PC knows none of them by itself.
#pragma once

#include <string>

namespace pc::dos {

// A carried program's main(): its arguments, its exit code.
using ProgramEntry = int (*)(int argc, char** argv);

// Runs `entry` as a child: with a machine of its own, its own exit chain,
// and the parent's machine back afterwards. Returns the child's exit code.
using ProgramRunner = int (*)(ProgramEntry entry, int argc, char** argv);

constexpr int kMaxCarriedPrograms = 16;

// Adds `name` (a file name without its directory, any letter case) to the
// programs carried. False when the table is full or the name is empty.
bool register_program(const std::string& name, ProgramEntry entry);

// The entry of the program whose file is `path` (the last path component,
// matched without regard to letter case); nullptr for a file that is no
// carried program.
ProgramEntry find_program(const std::string& path);

// The names registered so far, in their order (for the page's disk).
int carried_program_count();
const std::string& carried_program_name(int index);

// The start of a program sets how a carried program runs.
void set_program_runner(ProgramRunner runner);
ProgramRunner program_runner();

}  // namespace pc::dos
