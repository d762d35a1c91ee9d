#include "viewer/swap/swap_hooks.h"

#include "viewer/launch/program_exec.h"
#include "viewer/swap/swap_engine.h"

void BindSwapHooks() {
  ProgramExec->SwapInit = SwapInit;
  ProgramExec->SwapExec = SwapExec;
  ProgramExec->SwapDone = SwapDone;
  Swap->EmsAllowed = true;
}
