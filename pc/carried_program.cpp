#include "pc/carried_program.h"

#include "pc/exit_chain.h"
#include "pc/machine.h"

namespace pc {

int run_carried_program(dos::ProgramEntry entry, int argc, char** argv) {
  Machine* parent = set_aside_machine();
  ExitChainState parent_chain = set_aside_exit_chain();
  int code = entry(argc, argv);
  finish_program();  // the child's exit chain, its machine's end the last of it
  if (has_machine()) delete &machine();
  bring_back_exit_chain(parent_chain);
  bring_back_machine(parent);
  return code;
}

}  // namespace pc
