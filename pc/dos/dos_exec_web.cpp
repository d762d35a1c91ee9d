// Function 4Bh in the web page: the child is one of the programs the page
// carries (pc/dos/program_table.h), run in the same process. Around it the
// screen and the host are handed over as to a child process: the child
// finds the screen as this program left it, and this program finds the
// child's last screen when it returns.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "pc/child_process.h"
#include "pc/dos/child_handover.h"
#include "pc/dos/dos_errors.h"
#include "pc/dos/dos_exec.h"
#include "pc/dos/program_table.h"
#include "pc/exit_chain.h"

namespace pc::dos {
namespace {

constexpr int kMaxArguments = 64;

}  // namespace

uint16_t exec_program(const std::string& path, const std::string& command_line) {
  std::string resolved;
  if (uint16_t error = resolve_child_program(path, resolved)) return error;
  // A file that is no program of the page cannot be started, as a file
  // without execute permission cannot on Linux.
  ProgramEntry entry = find_program(resolved);
  ProgramRunner runner = program_runner();
  if (!entry || !runner) return kDosAccessDenied;

  std::string words[kMaxArguments];
  int count = split_command_words(command_line, words, kMaxArguments - 1);
  std::vector<char*> argv = child_argv(resolved, words, count);

  ChildHandover handover = hand_over_to_child();
  runner(entry, static_cast<int>(argv.size()) - 1, argv.data());
  take_back_from_child(handover);
  return kDosOk;
}

void terminate_now(int code, const std::string& last_words) {
  std::fflush(nullptr);
  restore_host_now();
  if (!last_words.empty()) std::fprintf(stderr, "%s\n", last_words.c_str());
  _exit(code);
}

}  // namespace pc::dos
