// The program entry of the viewer: the platform, the units' start-ups in
// their order, the issue copied into the memory block, then the viewer.
#include <cstdio>
#include <vector>

#include "pc/boot.h"
#include "pc/exit_chain.h"
#include "viewer/core/help_window.h"
#include "viewer/core/issue_feed.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/viewer_state.h"
#include "viewer/issue/embedded_issue.h"
#include "viewer/launch/program_exec.h"
#include "viewer/output/output_startup.h"
#include "viewer/output/text_output.h"
#include "viewer/support/fatal.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/start_up.h"
#include "viewer/swap/swap_engine.h"

namespace {

void LoadEmbeddedIssue() {
  std::vector<uint8_t> fed;  // the first build of a watch, which this viewer previews
  if (ReadFedIssue(fed)) {
    if (!LoadIssueImage(fed.data())) FatalOutOfMemory();
    return;
  }
  if (!EmbeddedIssuePresent()) {
    pc::finish_program();
    std::fputs("vellum: this viewer carries no issue; make one with vellum-build\n", stderr);
    pc::terminate(1);
  }
  if (!LoadIssueImage(EmbeddedIssueImage())) FatalOutOfMemory();
}

// The front end knows the swap engine only through its three hooks; the
// program entry is the one place that knows both. Expanded memory allowed.
void BindSwapHooks() {
  ProgramExec->SwapInit = SwapInit;
  ProgramExec->SwapExec = SwapExec;
  ProgramExec->SwapDone = SwapDone;
  Swap->EmsAllowed = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerHelpOrVersion(argc, argv)) return 0;  // --help, --version: before the terminal is touched
  if (IssueGoesToStandardOutput()) {  // a pipe or a file: the issue as text, no terminal
    pc::boot(argc, argv, pc::BootHost::Headless);
    TextOutputStartUp();
    LoadEmbeddedIssue();
    WriteIssueToStandardOutput();
  }
  pc::boot(argc, argv, pc::BootHost::KeysNeeded);  // run time, console layer, host
  OutputStartUp();            // the printer channel, then the output units' records
  SupportUnitsStartUp();      // screen kit, window stack, keyboard
  ViewerUnitStartUp(argc, argv);
  LoadEmbeddedIssue();
  ProgramExecStartUp();
  Keyboard->AfterFirstScreen = RemoveOrphanedSwapFiles;
  SwapEngineStartUp();        // last: its clean-up joins the exit chain
  BindSwapHooks();            // SwapInit, SwapExec, SwapDone; expanded memory allowed
  RunViewer();
  pc::terminate(0);
}
