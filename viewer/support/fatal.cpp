/*
 * Runs the exit chain before writing to standard error, then exits with a failure status.
 */
#include "viewer/support/fatal.h"

#include <cstdio>
#include <cstdlib>

#include "pc/exit_chain.h"

void FatalOutOfMemory() {
  pc::finish_program();  // exit chain, snapshot, terminal restored
  std::fputs("Not enough memory: the program cannot continue.\n", stderr);
  std::exit(OutOfMemoryExitCode);
}
