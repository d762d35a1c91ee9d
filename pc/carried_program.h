// A program the build carries (pc/dos/program_table.h) run as a child in
// this process, as the web page runs the programs it holds: the child gets
// a machine and an exit chain of its own, and ends as a program's end
// would end them; the parent's machine and exit chain come back as they
// were. The start of a program (pc/boot) makes this the way 4Bh runs one.
#pragma once

#include "pc/dos/program_table.h"

namespace pc {

// Runs `entry` with `argc`/`argv`; returns its exit code.
int run_carried_program(dos::ProgramEntry entry, int argc, char** argv);

}  // namespace pc
