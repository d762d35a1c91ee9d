#include "pc/dos/dos_exec.h"

#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include "pc/child_process.h"
#include "pc/dos/child_handover.h"
#include "pc/dos/dos_errors.h"
#include "pc/exit_chain.h"

namespace pc::dos {
namespace {

constexpr int kMaxArguments = 64;

const int kPassedOn[] = {SIGTERM, SIGHUP};

// Termination requests are held back from before the spawn until the wait
// itself, which lets them in atomically (ppoll's mask): one that arrives at
// any moment, even before the child is running, wakes the wait and is passed
// on instead of waiting until the child ends by itself. Once one is noted,
// repeats (a hangup often comes twice) stay held and are dropped at the end:
// the handler would take a second one for a program that no longer answers
// and end it at once, leaving the swap file behind.
struct HeldTerminationSignals {
  sigset_t held, old_mask, after_first;
  HeldTerminationSignals() {
    sigemptyset(&held);
    for (int sig : kPassedOn) sigaddset(&held, sig);
    pthread_sigmask(SIG_BLOCK, &held, &old_mask);
    after_first = old_mask;
    for (int sig : kPassedOn) sigaddset(&after_first, sig);
  }
  ~HeldTerminationSignals() {
    if (pending_signal() != 0) {
      const struct timespec no_wait = {0, 0};
      while (sigtimedwait(&held, nullptr, &no_wait) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
};

bool is_passed_on(int sig) { return sig == kPassedOn[0] || sig == kPassedOn[1]; }

// Waits for the child, passing on termination requests that arrive meanwhile.
void reap(pid_t child, const HeldTerminationSignals& signals) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  bool passed_on = false;
  for (;;) {
    if (!passed_on && is_passed_on(pending_signal())) {
      kill(child, pending_signal());
      passed_on = true;
    }
    int status = 0;
    pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child || (r < 0 && errno != EINTR)) break;
    if (r != 0) continue;
    // The child's pidfd becomes readable when it ends; without one (an old
    // kernel) the wait looks again every 50 ms.
    const sigset_t* mask = passed_on ? &signals.after_first : &signals.old_mask;
    struct pollfd ended = {pidfd, POLLIN, 0};
    const struct timespec look_again = {0, 50 * 1000 * 1000};
    if (pidfd >= 0)
      ppoll(&ended, 1, nullptr, mask);
    else
      ppoll(nullptr, 0, &look_again, mask);
  }
  if (pidfd >= 0) close(pidfd);
}

struct IgnoredKeyboardSignals {
  struct sigaction old_int = {}, old_quit = {};
  IgnoredKeyboardSignals() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
  }
  ~IgnoredKeyboardSignals() {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
  }
};

}  // namespace

uint16_t exec_program(const std::string& path, const std::string& command_line) {
  std::string resolved;
  if (uint16_t error = resolve_child_program(path, resolved)) return error;
  // The start does not search PATH: a bare name is run from here.
  if (resolved.find('/') == std::string::npos) resolved = "./" + resolved;

  std::string words[kMaxArguments];
  int count = split_command_words(command_line, words, kMaxArguments);
  std::vector<char*> argv = child_argv(resolved, words, count);

  ChildHandover handover = hand_over_to_child();
  pid_t child = -1;
  int spawned;
  {
    IgnoredKeyboardSignals quiet;
    HeldTerminationSignals held;
    // Tied to this process: a viewer killed outright does not leave its
    // program running.
    spawned = spawn_tied_child(child, resolved.c_str(), argv.data());
    if (spawned == 0) reap(child, held);
  }
  take_back_from_child(handover);
  return spawned == 0 ? kDosOk : dos_error_from_errno(spawned);
}

void terminate_now(int code, const std::string& last_words) {
  std::fflush(nullptr);
  restore_host_now();
  if (!last_words.empty()) {
    std::string line = last_words + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
  }
  _exit(code);
}

}  // namespace pc::dos
