// Bytes a reader's terminal takes per key while scrolling through the whole
// issue: the real viewer beside less paging the same issue saved as text,
// both in a pseudo terminal of 80 x 25 with TERM=xterm-256color, in the same
// run. Every line of the issue is passed with Down (less: j) and as many
// times Up (less: k) back to the top, then every page with PgDn (less:
// space). The bytes of one key are those read until
// the program falls quiet. The end is reached with the key that brings
// less's "(END)"; for the viewer, a key that brings nothing (or a bell)
// finds it there.
//
// Usage: scroll_bytes_bench [quiet_ms]  (default 5; raise it on a busy machine)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int quiet_ms = 5;

// A program on a fresh pty of 80 x 25.
struct Session {
  pid_t pid = -1;
  int master = -1;

  bool start(const std::vector<std::string>& argv) {
    winsize ws = {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return false;
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("LESS");  // less as it comes, whatever the caller likes
      unsetenv("LESSOPEN");
      unsetenv("LESSCLOSE");
      setenv("LESSHISTFILE", "-", 1);  // and no history file left behind
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    return true;
  }

  ~Session() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
  }

  // Reads until nothing has come for `quiet` ms, waiting up to `first` ms
  // for the first byte; returns the bytes read.
  long drain(int first, int quiet, std::string* seen = nullptr) {
    long total = 0;
    char buffer[65536];
    for (int wait = first;; wait = quiet) {
      pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, wait) <= 0) break;
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      total += n;
      if (seen) seen->append(buffer, static_cast<size_t>(n));
    }
    return total;
  }

  long key(const char* bytes, std::string* seen = nullptr) {
    if (write(master, bytes, std::strlen(bytes)) < 0) return -1;
    return drain(1000, quiet_ms, seen);
  }

  // Presses `bytes` until the end is reached (a press that brings `end`,
  // counted, or one that brings at most a bell); the bytes of each press.
  std::vector<long> until_end(const char* bytes, const char* end = nullptr) {
    std::vector<long> counts;
    std::string seen;
    for (int i = 0; i < 20000; ++i) {
      seen.clear();
      long n = key(bytes, &seen);
      if (n <= 1) break;
      counts.push_back(n);
      if (end && seen.find(end) != std::string::npos) break;
    }
    return counts;
  }

  // Presses `bytes` `times` times; the bytes of each press.
  std::vector<long> presses(const char* bytes, size_t times) {
    std::vector<long> counts;
    for (size_t i = 0; i < times; ++i) counts.push_back(key(bytes));
    return counts;
  }
};

struct Figures {
  std::vector<long> down, up, pgdn;
};

double median(std::vector<long> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double mean(const std::vector<long>& v) {
  double sum = 0;
  for (long x : v) sum += static_cast<double>(x);
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double share_above(const std::vector<long>& v, long limit) {
  long count = 0;
  for (long x : v) count += x > limit;
  return v.empty() ? 0 : 100.0 * static_cast<double>(count) / static_cast<double>(v.size());
}

std::vector<long> first(const std::vector<long>& v, size_t n) {
  return std::vector<long>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
}

// The viewer opens on its menu; Enter opens the first section at the top of
// the issue, whose pages run on to its end.
bool run_viewer(Figures& f) {
  Session s;
  if (!s.start({VELLUM_VIEWER})) return false;
  if (s.drain(3000, 200) == 0) return false;
  s.key("\r");
  s.drain(200, 200);
  f.down = s.until_end("\x1b[B");
  f.up = s.presses("\x1b[A", f.down.size());
  s.key("\x1b[H");
  s.drain(200, 200);
  f.pgdn = s.until_end("\x1b[6~");
  return true;
}

bool run_less(const std::string& text, Figures& f) {
  Session s;
  if (!s.start({"/usr/bin/less", text})) return false;
  if (s.drain(3000, 200) == 0) return false;
  f.down = s.until_end("j", "(END)");
  f.up = s.presses("k", f.down.size());
  s.key("g");
  s.drain(200, 200);
  f.pgdn = s.until_end(" ", "(END)");
  return true;
}

// The viewer writes the issue as text when its output is not a terminal.
std::string save_issue_text() {
  char path[] = "/tmp/vellum-scroll-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 1);
    execl(VELLUM_VIEWER, VELLUM_VIEWER, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fd);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    unlink(path);
    return "";
  }
  return path;
}

void row(const char* figure, double viewer, double less, const char* format) {
  char a[32], b[32];
  std::snprintf(a, sizeof a, format, viewer);
  std::snprintf(b, sizeof b, format, less);
  std::printf("%-44s %9s %9s %7.2fx\n", figure, a, b, less > 0 ? viewer / less : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) quiet_ms = std::max(1, std::atoi(argv[1]));
  std::string text = save_issue_text();
  if (text.empty()) {
    std::fprintf(stderr, "scroll_bytes_bench: the viewer did not write the issue as text\n");
    return 1;
  }
  Figures viewer, less;
  bool ok = run_viewer(viewer) && run_less(text, less);
  unlink(text.c_str());
  if (!ok || viewer.down.empty() || less.down.empty()) {
    std::fprintf(stderr, "scroll_bytes_bench: a program did not start or scroll (is less installed?)\n");
    return 1;
  }
  const size_t kFirstPages = 46;  // two pages of 23 lines
  std::printf("%-44s %9s %9s %8s\n", "figure (80x25, xterm-256color)", "vellum", "less", "ratio");
  row("Downs through the issue", static_cast<double>(viewer.down.size()), static_cast<double>(less.down.size()), "%.0f");
  row("bytes per Down, median", median(viewer.down), median(less.down), "%.1f");
  row("bytes per Down, median of the first 2 pages", median(first(viewer.down, kFirstPages)),
      median(first(less.down, kFirstPages)), "%.1f");
  row("bytes per Down, mean", mean(viewer.down), mean(less.down), "%.1f");
  row("Downs above 120 bytes, %", share_above(viewer.down, 120), share_above(less.down, 120), "%.1f");
  row("bytes per Up, median", median(viewer.up), median(less.up), "%.1f");
  row("Ups above 120 bytes, %", share_above(viewer.up, 120), share_above(less.up, 120), "%.1f");
  row("bytes per PgDn, median", median(viewer.pgdn), median(less.pgdn), "%.0f");
  row("bytes per PgDn, mean", mean(viewer.pgdn), mean(less.pgdn), "%.0f");
  return 0;
}
