#include "pc/printer/printer_port.h"

#include <fcntl.h>
#if __has_include(<linux/lp.h>)
#include <linux/lp.h>
#endif
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "pc/child_process.h"
#include "pc/exit_chain.h"
#include "pc/host_link.h"
#include "pc/monotonic_clock.h"
#include "pc/unit_state.h"

extern char** environ;

namespace pc {
namespace {

// Printer devices tried, in order, when no setting names one.
const char* const kPrinterDevices[] = {
    "/dev/usb/lp0", "/dev/usb/lp1", "/dev/usb/lp2", "/dev/usb/lp3",
    "/dev/lp0",     "/dev/lp1",     "/dev/lp2",     "/dev/lp3",
};

// The command for a print queue chosen by LPDEST or PRINTER: lp itself
// picks the queue from them.
const char kQueueCommand[] = "lp -o raw";

constexpr int kMaxCommandWords = 64;

// The slices of the channel's waits: the longest the user waits for a
// cancel to be seen, or a wait for the channel's own event to notice it.
constexpr int kWaitSliceMs = 50;

bool g_exit_proc_added = false;
PrinterPortState* g_port = nullptr;

PrinterPortState& port() { return bound_state(g_port, "printer port"); }

int64_t real_ms() { return static_cast<int64_t>(monotonic_ms()); }

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A missing file under /dev is a printer that is not there (unplugged, off):
// a file put in its place would take the jobs and keep the device node from
// appearing.
bool names_device(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

// The file's bytes so far, which no job of this channel has written.
uint64_t bytes_before_jobs(int fd) {
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

int open_for_output(const std::string& path) {
  struct stat st;
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && names_device(path)) return -1;
  if (!exists || !S_ISCHR(st.st_mode)) flags |= O_CREAT | O_APPEND;
  int fd = open(path.c_str(), flags, 0666);
  if (fd >= 0 && S_ISCHR(st.st_mode)) {
    // A printer error ends a write with an error instead of a retry for ever.
#ifdef LPABORT
    ioctl(fd, LPABORT, 1);
#endif
  }
  return fd;
}

// The first printer device that opens. Only character devices count, and
// nothing is created where there is none.
bool open_first_device(PrinterState& p) {
  for (const char* dev : kPrinterDevices) {
    struct stat st;
    if (stat(dev, &st) != 0 || !S_ISCHR(st.st_mode)) continue;
    int fd = open_for_output(dev);
    if (fd >= 0) {
      p.kind = PrinterKind::Path;
      p.target = dev;
      p.fd = fd;
      return true;
    }
  }
  return false;
}

void choose_automatically(PrinterState& p) {
  p.automatic = true;
  if (open_first_device(p)) return;
  if ((env_set("LPDEST") || env_set("PRINTER")) && program_exists("lp")) {
    p.kind = PrinterKind::Command;
    p.target = kQueueCommand;
  }
}

// How the commands ended, for the process as a whole: the ones that failed
// and have not been told, and the ones no watcher could be started for.
// Never destroyed: a watcher may note an end while the process exits.
struct CommandEnds {
  std::mutex lock;
  std::deque<int> failures;  // wait statuses
  std::vector<pid_t> unwatched;
};

CommandEnds& command_ends() {
  static CommandEnds* ends = new CommandEnds;
  return *ends;
}

void note_command_end(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  CommandEnds& ends = command_ends();
  std::lock_guard<std::mutex> hold(ends.lock);
  ends.failures.push_back(status);
}

// Reaps `pid` if it has ended; true when it is gone.
bool reap_if_ended(pid_t pid) {
  int status;
  pid_t r;
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == pid) note_command_end(status);
  return r != 0;
}

void reap_unwatched() {
  CommandEnds& ends = command_ends();
  std::lock_guard<std::mutex> hold(ends.lock);
  std::vector<pid_t>& left = ends.unwatched;
  for (size_t i = 0; i < left.size();) {
    int status;
    pid_t r = waitpid(left[i], &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    if (r == left[i] && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) ends.failures.push_back(status);
    left.erase(left.begin() + static_cast<long>(i));
  }
}

// A command still busy at the end of its job finishes on its own: a thread
// of its own waits for it, so that it is reaped the moment it ends and
// never lingers as a zombie. The thread takes no signals (they stay the
// main thread's). Without a thread, the next use of the channel reaps it.
void leave_running(PrinterState& p) {
  pid_t pid = p.child;
  p.left_running = pid;
  p.child = -1;
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  try {
    std::thread([pid] {
      int status;
      pid_t r;
      do {
        r = waitpid(pid, &status, 0);
      } while (r < 0 && errno == EINTR);
      if (r == pid) note_command_end(status);
    }).detach();
  } catch (const std::system_error&) {
    CommandEnds& ends = command_ends();
    std::lock_guard<std::mutex> hold(ends.lock);
    ends.unwatched.push_back(pid);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// One slice of a wait for `events` on `fd` (a negative fd: time only). The
// real wait comes first; when it did not see the event and there is a
// cancel check, the user's keys get their slice (on the headless host that
// is where virtual time passes, so a scripted key arrives during the wait).
// True when the user cancelled.
bool wait_slice(int fd, short events, int ms) {
  struct pollfd pfd = {fd, events, 0};
  int seen = poll(&pfd, 1, ms < kWaitSliceMs ? ms : kWaitSliceMs);
  check_signals();
  PrinterCancelCheck check = port().cancel_check;
  if (seen > 0 || !check) return false;
  present_if_due();  // the screen as the program left it, while the printer keeps it waiting
  wait_for_input(kWaitSliceMs);
  return check();
}

// The end of the job's command: up to kCommandFinishMs to take the job, the
// cancel check looked at meanwhile; still busy then, it is left running.
void finish_command(PrinterState& p, bool cancelled) {
  if (p.child < 0) return;
#ifdef SYS_pidfd_open
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, p.child, 0));
#else
  int pidfd = -1;  // no process descriptors: the wait looks again each slice
#endif
  int64_t until = real_ms() + kCommandFinishMs;
  bool gone = reap_if_ended(p.child);
  while (!gone && !cancelled) {
    int left = static_cast<int>(until - real_ms());
    if (left <= 0) break;
    cancelled = wait_slice(pidfd, POLLIN, left);
    gone = reap_if_ended(p.child);
  }
  if (pidfd >= 0) close(pidfd);
  if (gone)
    p.child = -1;
  else
    leave_running(p);
}

// Starts the command with a pipe on its standard input. Its output goes to
// /dev/null: it must not write over the screen.
bool start_command(PrinterState& p) {
  if (p.child >= 0) {  // a command whose job did not end: it finishes on its own
    if (reap_if_ended(p.child))
      p.child = -1;
    else
      leave_running(p);
  }
  std::string words[kMaxCommandWords];
  int count = split_command_words(p.target, words, kMaxCommandWords);
  if (count == 0) return false;
  char* argv[kMaxCommandWords + 1];
  for (int i = 0; i < count; ++i) argv[i] = words[i].data();
  argv[count] = nullptr;

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  // Its own process group: keys typed at the terminal are not its signals.
  init_child_attributes(attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(pipe_fds[0]);
  if (rc != 0) {
    close(pipe_fds[1]);
    return false;
  }
  fcntl(pipe_fds[1], F_SETFL, fcntl(pipe_fds[1], F_GETFL) | O_NONBLOCK);
  p.fd = pipe_fds[1];
  p.child = pid;
  return true;
}

// The channel ready to take bytes: opened again or started when needed.
bool ensure_open(PrinterState& p) {
  if (p.fd >= 0) return true;
  switch (p.kind) {
    case PrinterKind::None:
      if (p.automatic) choose_automatically(p);
      if (p.kind == PrinterKind::Command) return start_command(p);
      return p.fd >= 0;
    case PrinterKind::Path:
      p.fd = open_for_output(p.target);
      p.handed_bytes = bytes_before_jobs(p.fd);
      return p.fd >= 0;
    case PrinterKind::Command:
      return start_command(p);
  }
  return false;
}

// A write to a pipe or FIFO whose reader has gone must give an error, not
// end this program: SIGPIPE is held back for the write and the one it
// raised is taken away again. (Ignoring it instead would pass the ignoring
// on to every program started later.)
ssize_t write_without_sigpipe(int fd, const uint8_t* bytes, size_t count) {
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  ssize_t n = write(fd, bytes, count);
  int saved = errno;
  if (n < 0 && errno == EPIPE) {
    struct timespec zero = {0, 0};
    sigtimedwait(&pipe_only, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return n;
}

bool writable_now(int fd) {
  struct pollfd pfd = {fd, POLLOUT, 0};
  return poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLOUT);
}

void close_at_exit() { close_lpt1(); }

}  // namespace

// The channel goes (the program ends, the port is opened again): a command
// gets the end of its input and finishes on its own.
PrinterState::~PrinterState() {
  if (fd >= 0) close(fd);
  fd = -1;
  if (child >= 0 && !reap_if_ended(child)) leave_running(*this);
}

void bind_printer_port(PrinterPortState* state) { g_port = state; }

PrinterState& printer_state() {
  PrinterPortState& lpt = port();
  if (!lpt.channel) lpt.channel = std::make_unique<PrinterState>();
  return *lpt.channel;
}

bool program_exists(const std::string& program) {
  if (program.empty()) return false;
  auto executable = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.find('/') != std::string::npos) return executable(program);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (executable((dir.empty() ? "." : dir) + "/" + program)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

void open_lpt1() {
  PrinterPortState& lpt = port();
  lpt.channel = std::make_unique<PrinterState>();
  PrinterState& p = *lpt.channel;
  const std::string& setting = lpt.setting;
  if (!lpt.setting_given || setting.empty()) {
    choose_automatically(p);
  } else if (setting[0] == '|') {
    p.kind = PrinterKind::Command;
    p.target = setting.substr(1);
  } else {
    p.kind = PrinterKind::Path;
    p.target = setting;
    p.fd = open_for_output(setting);
    p.handed_bytes = bytes_before_jobs(p.fd);
  }
  // A booted program hands its last job on when it ends; a test's machine
  // closes the channel when it goes.
  if (!g_exit_proc_added) {
    add_exit_proc(close_at_exit);
    g_exit_proc_added = true;
  }
}

void close_lpt1() {
  if (g_port) g_port->channel.reset();
}

uint8_t printer_status() {
  PrinterState& p = printer_state();
  switch (p.kind) {
    case PrinterKind::None:
      if (!p.automatic) return kLptAbsentStatus;
      if (!ensure_open(p)) return kLptAbsentStatus;
      if (p.kind == PrinterKind::Command) return kLptReadyStatus;
      break;
    case PrinterKind::Command:
      if (p.fd >= 0 && p.stalled) return writable_now(p.fd) ? kLptReadyStatus : kLptStalledStatus;
      {
        std::string words[1];
        if (split_command_words(p.target, words, 1) == 0) return kLptAbsentStatus;
        return program_exists(words[0]) ? kLptReadyStatus : kLptAbsentStatus;
      }
    case PrinterKind::Path:
      if (!ensure_open(p)) return kLptAbsentStatus;
      break;
  }
#ifdef LPGETSTATUS
  int lp_status = 0;
  if (ioctl(p.fd, LPGETSTATUS, &lp_status) == 0) return bios_printer_status(static_cast<uint8_t>(lp_status));
  if (errno != ENOTTY) return kLptAbsentStatus;
#endif
  if (p.stalled && !writable_now(p.fd)) return kLptStalledStatus;
  p.stalled = false;
  return kLptReadyStatus;
}

bool printer_write(const uint8_t* bytes, size_t count) {
  PrinterState& p = printer_state();
  if (count == 0) return true;
  if (p.stalled || p.cancelled || !ensure_open(p)) return false;
  int64_t last_progress = real_ms();
  size_t done = 0;
  while (done < count) {
    ssize_t n = write_without_sigpipe(p.fd, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      last_progress = real_ms();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int left = static_cast<int>(p.stall_limit_ms - (real_ms() - last_progress));
    if (left <= 0) {
      p.stalled = true;
      return false;
    }
    if (wait_slice(p.fd, POLLOUT, left)) {
      p.cancelled = true;
      return false;
    }
  }
  return true;
}

void printer_end_job() {
  PrinterState& p = printer_state();
  bool cancelled = p.cancelled;
  p.stalled = false;
  p.cancelled = false;
  reap_unwatched();
  // A job printed into a file is handed to the user (the web page's printer
  // is a file of its in-memory disk, downloaded at the end of each job).
  if (p.kind == PrinterKind::Path && !cancelled && p.fd >= 0) {
    struct stat st;
    if (fstat(p.fd, &st) == 0 && S_ISREG(st.st_mode)) {
      std::string name = p.target.substr(p.target.find_last_of('/') + 1);
      uint64_t size = static_cast<uint64_t>(st.st_size);
      if (size < p.handed_bytes) p.handed_bytes = 0;  // emptied meanwhile
      if (size > p.handed_bytes) offer_file(p.target, name, p.handed_bytes);
      p.handed_bytes = size;
    }
  }
  if (p.kind != PrinterKind::Command) return;
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  finish_command(p, cancelled);
}

void set_printer_cancel_check(PrinterCancelCheck check) { port().cancel_check = check; }

bool take_printer_failure(int& wait_status) {
  reap_unwatched();
  CommandEnds& ends = command_ends();
  std::lock_guard<std::mutex> hold(ends.lock);
  if (ends.failures.empty()) return false;
  wait_status = ends.failures.front();
  ends.failures.pop_front();
  return true;
}

void int17(Regs& r) {
  if (r.dx() != 0) {
    r.ah = kLptAbsentStatus;
    return;
  }
  switch (r.ah) {
    case 0: {
      uint8_t ch = r.al;
      bool ok = printer_write(&ch, 1);
      r.ah = ok ? printer_status() : static_cast<uint8_t>(printer_status() | kLptTimeOut);
      break;
    }
    case 1:
    case 2:
      r.ah = printer_status();
      break;
    default:
      break;
  }
}

}  // namespace pc
