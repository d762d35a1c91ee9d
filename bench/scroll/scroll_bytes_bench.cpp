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
// The same for a fixture with a highlight on every line, built into a viewer
// of its own by the issue builder.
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

#include "bench/support/figure_row.h"
#include "bench/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

int quiet_ms = 5;

// A program on a fresh pty of 80 x 25.
struct Session {
  pid_t pid = -1;
  int master = -1;

  bool start(const std::vector<std::string>& argv) {
    pid = bench::start_on_pty(argv, master, [] {
      unsetenv("LESS");  // less as it comes, whatever the caller likes
      unsetenv("LESSOPEN");
      unsetenv("LESSCLOSE");
      setenv("LESSHISTFILE", "-", 1);  // and no history file left behind
      unsetenv("TMUX");  // the same figures wherever the bench runs
    });
    return pid >= 0;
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

// The viewer opens on its menu, or, with no sections, on the page; Enter
// opens the first section at the top of the issue, whose pages run on to
// its end.
bool run_viewer(const std::string& viewer, Figures& f) {
  Session s;
  if (!s.start({viewer})) return false;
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

bool run_to_end(const std::vector<std::string>& argv, int out_fd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A directory of its own for the saved texts and the fixture's viewer.
struct WorkDir {
  std::string path;
  WorkDir() : path(test_support::make_temp_dir("vellum-scroll")) {}
  ~WorkDir() {
    if (path.empty()) return;
    for (const char* f : {"/issue.txt", "/fixture.issue", "/fixture", "/fixture.txt"})
      unlink((path + f).c_str());
    rmdir(path.c_str());
  }
};

// The viewer writes the issue as text when its output is not a terminal.
bool save_text(const std::string& viewer, const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool ok = run_to_end({viewer}, fd);
  close(fd);
  return ok;
}

// An article with a highlight on every line, built into a viewer of its own.
bool build_fixture(const std::string& source, const std::string& viewer) {
  std::string s = ".title Highlights on every line\n.margin 8\n.colours 0\n.output both\n";
  const char* lines[] = {
      "The palette holds 256 colours, and \\2every one\\0 can be changed",
      "while the picture is \\1on the screen\\0: that makes a ramp turn",
      "\tcost nothing but \\2the time\\0 to write 768 bytes into the DAC",
  };
  // The lines run on across the parts, so that no page is the one before
  // it moved by a line.
  for (int part = 1, n = 0; part <= 30; ++part) {
    s += "\\1Part " + std::to_string(part) + ": the colour registers and the retrace\\0\n";
    for (int i = 0; i < 20; ++i, ++n) s += std::string(lines[n % 3]) + " (" + std::to_string(n) + ").\n";
    s += "\n";
  }
  int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool written = write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
  close(fd);
  int quiet = open("/dev/null", O_WRONLY);
  bool built = written && run_to_end({VELLUM_BUILDER, source, "-o", viewer}, quiet);
  close(quiet);
  return built;
}

void row(const char* figure, double viewer, double less, const char* format) {
  char a[32], b[32];
  std::snprintf(a, sizeof a, format, viewer);
  std::snprintf(b, sizeof b, format, less);
  std::printf("%-44s %9s %9s %7.2fx\n", figure, a, b, less > 0 ? viewer / less : 0.0);
}

// The rows of `make bench`'s table: a median within 1.5x of less's and at
// most 95 bytes, at most 2 % of keys above 120 bytes, a page at most less's.
void median_row(const std::string& figure, const std::vector<long>& viewer, const std::vector<long>& less) {
  double v = median(viewer), l = median(less);
  bench::figure_row(figure, bench::format("%.0f", v), bench::format("less: %.0f", l), l > 0 ? v / l : -1,
                    "≤ 1.5x and ≤ 95", v <= 1.5 * l && v <= 95);
}

void table_rows(const std::string& title, const Figures& v, const Figures& l, bool with_pages) {
  median_row("bytes per Down, median, " + title, v.down, l.down);
  median_row("bytes per Up, median, " + title, v.up, l.up);
  double above = share_above(v.down, 120);
  double above_up = share_above(v.up, 120);
  bench::figure_row("Downs and Ups above 120 bytes, " + title, bench::format("%.1f %% / %.1f %%", above, above_up),
                    bench::format("less: %.1f %% / %.1f %%", share_above(l.down, 120), share_above(l.up, 120)), -1,
                    "≤ 2 %", above <= 2.0 && above_up <= 2.0);
  if (!with_pages) return;
  double pv = median(v.pgdn), pl = median(l.pgdn);
  bench::figure_row("bytes per PgDn, median, " + title, bench::format("%.0f", pv), bench::format("less: %.0f", pl),
                    pl > 0 ? pv / pl : -1, "≤ less", pv <= pl);
}

bool measure(const char* title, const std::string& viewer, const std::string& text, bool with_pages) {
  Figures v, l;
  if (!save_text(viewer, text) || !run_viewer(viewer, v) || !run_less(text, l) || v.down.empty() || l.down.empty()) {
    std::fprintf(stderr, "scroll_bytes_bench: %s: a program did not start or scroll (is less installed?)\n", title);
    return false;
  }
  const size_t kFirstPages = 46;  // two pages of 23 lines
  std::printf("%-44s %9s %9s %8s\n", title, "vellum", "less", "ratio");
  row("Downs to the end", static_cast<double>(v.down.size()), static_cast<double>(l.down.size()), "%.0f");
  row("bytes per Down, median", median(v.down), median(l.down), "%.1f");
  row("bytes per Down, median of the first 2 pages", median(first(v.down, kFirstPages)),
      median(first(l.down, kFirstPages)), "%.1f");
  row("bytes per Down, mean", mean(v.down), mean(l.down), "%.1f");
  row("Downs above 120 bytes, %", share_above(v.down, 120), share_above(l.down, 120), "%.1f");
  row("bytes per Up, median", median(v.up), median(l.up), "%.1f");
  row("Ups above 120 bytes, %", share_above(v.up, 120), share_above(l.up, 120), "%.1f");
  row("bytes per PgDn, median", median(v.pgdn), median(l.pgdn), "%.0f");
  row("bytes per PgDn, mean", mean(v.pgdn), mean(l.pgdn), "%.0f");
  table_rows(title, v, l, with_pages);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) quiet_ms = std::max(1, std::atoi(argv[1]));
  WorkDir dir;
  if (dir.path.empty()) return 1;
  std::printf("80x25, TERM=xterm-256color\n");
  bool ok = measure("the project's issue", VELLUM_VIEWER, dir.path + "/issue.txt", true);
  std::printf("\n");
  if (!build_fixture(dir.path + "/fixture.issue", dir.path + "/fixture")) {
    std::fprintf(stderr, "scroll_bytes_bench: the fixture's viewer could not be built\n");
    return 1;
  }
  ok = measure("a highlight on every line", dir.path + "/fixture", dir.path + "/fixture.txt", false) && ok;
  return ok ? 0 : 1;
}
