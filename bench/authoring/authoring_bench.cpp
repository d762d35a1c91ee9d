// What an author waits for, on a copy of the project's issue:
// - save to screen under vellum-build --watch in a pseudo terminal of
//   80 x 25: from the rename that saves an article to the moment the
//   changed line has been written to the terminal, beside the way without
//   a watch (build a viewer by hand and start it to its first screen);
// - the page export: vellum-build writing the web page of the issue,
//   beside the same builder writing a viewer of it.
// Medians of the runs, the two ways taken in turns.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/figure_row.h"
#include "bench/support/pty_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSaveRuns = 11;
constexpr int kExportRuns = 21;
constexpr int kScreenTimeoutMs = 10000;
constexpr const char* kMenuPrompt = "Select with arrow keys";

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A program on a fresh pty of 80 x 25.
struct PtyProgram {
  pid_t pid = -1;
  int master = -1;

  bool start(const std::vector<std::string>& argv) {
    pid = bench::start_on_pty(argv, master, [] { setenv("VELLUM_DISPLAY", "terminal", 1); });
    return pid >= 0;
  }

  // Reads the terminal until `text` has come out since the call; false
  // after kScreenTimeoutMs without it.
  bool wait_for(const std::string& text) {
    std::string seen;
    double deadline = now_ms() + kScreenTimeoutMs;
    char buffer[65536];
    while (now_ms() < deadline) {
      pollfd p = {master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<size_t>(n));
      if (seen.find(text) != std::string::npos) return true;
    }
    return false;
  }

  void send(const std::string& keys) {
    if (write(master, keys.data(), keys.size()) < 0) std::perror("write");
  }

  void end() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    pid = -1;
    master = -1;
  }
};

int run(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 30 letters in turn from the round's: each round's differ from the last's
// in every cell, and no letter repeats (a terminal may be sent a run of
// one character as a repeat).
std::string mark_of(int round) {
  std::string mark;
  for (int i = 0; i < 30; ++i) mark += static_cast<char>('A' + (round + i) % 26);
  return mark;
}

// The cover article with the round's mark as its third line, on the first
// screen of the article, so that the whole of it goes to the terminal.
std::string cover_with_line(const std::string& cover, int round) {
  std::string mark = mark_of(round);
  size_t second = cover.find('\n', cover.find('\n', cover.find('\n') + 1) + 1);
  return cover.substr(0, second + 1) + "              " + mark + "\n" + cover.substr(second + 1);
}

void save(const std::string& path, const std::string& text, double& saved_at) {
  std::string part = path + ".part";
  std::ofstream(part, std::ios::binary) << text;
  saved_at = now_ms();
  fs::rename(part, path);
}

}  // namespace

int main() {
  std::string root = test_support::make_temp_dir("vellum-authoring-bench");
  std::error_code error;
  fs::create_directories(root + "/viewer", error);
  fs::copy(VELLUM_SOURCE_DIR "/viewer/issue", root + "/viewer/issue", fs::copy_options::recursive, error);
  if (!error) fs::copy(VELLUM_SOURCE_DIR "/examples", root + "/examples", fs::copy_options::recursive, error);
  if (error) {
    std::fprintf(stderr, "authoring_bench: cannot copy the issue: %s\n", error.message().c_str());
    return 1;
  }
  const std::string issue = root + "/viewer/issue/vellum.issue";
  const std::string cover_path = root + "/viewer/issue/content/01-cover.txt";
  const std::string cover = read_file(cover_path);

  // Save to screen, the watch and the way by hand in turns.
  std::vector<double> watched, by_hand;
  PtyProgram watch;
  if (!watch.start({VELLUM_BUILDER, "--watch", issue, "--template", VELLUM_VIEWER}) || !watch.wait_for(kMenuPrompt)) {
    std::fprintf(stderr, "authoring_bench: the watch did not show the issue\n");
    return 1;
  }
  watch.send("\r");  // the first article, the cover
  watch.wait_for("IN THIS ISSUE");
  for (int round = 0; round < kSaveRuns; ++round) {
    std::string text = cover_with_line(cover, round);
    double saved_at;
    save(cover_path, text, saved_at);
    if (watch.wait_for(mark_of(round))) watched.push_back(now_ms() - saved_at);

    double started = now_ms();
    if (run({VELLUM_BUILDER, issue, "-o", root + "/by-hand", "--template", VELLUM_VIEWER}) != 0) continue;
    PtyProgram viewer;
    if (viewer.start({root + "/by-hand"}) && viewer.wait_for(kMenuPrompt)) by_hand.push_back(now_ms() - started);
    viewer.end();
  }
  watch.end();

  // The page export beside a viewer's.
  std::vector<double> page, viewer;
  bool have_page = access(VELLUM_PAGE_TEMPLATE, R_OK) == 0;
  for (int i = 0; i < kExportRuns && have_page; ++i) {
    double start = now_ms();
    if (run({VELLUM_BUILDER, issue, "-o", root + "/issue.html", "--page-template", VELLUM_PAGE_TEMPLATE}) == 0)
      page.push_back(now_ms() - start);
    start = now_ms();
    if (run({VELLUM_BUILDER, issue, "-o", root + "/exported", "--template", VELLUM_VIEWER}) == 0)
      viewer.push_back(now_ms() - start);
  }
  fs::remove_all(root, error);

  double save_ms = median(watched), hand_ms = median(by_hand), page_ms = median(page), viewer_ms = median(viewer);
  std::printf("%-46s %10s %10s\n", "figure (median)", "vellum", "anchor");
  std::printf("%-46s %10.1f %10.1f  (%zu and %zu of %d saves)\n", "save to screen, ms: --watch / build and start",
              save_ms, hand_ms, watched.size(), by_hand.size(), kSaveRuns);
  std::printf("%-46s %10.1f %10.1f\n", "export, ms: the page / a viewer", page_ms, viewer_ms);
  if (save_ms < 0 || hand_ms < 0) {
    std::fprintf(stderr, "authoring_bench: no save reached the screen\n");
    return 1;
  }
  bench::figure_row("save to screen under --watch, the project's issue", bench::format("%.0f ms", save_ms),
                    bench::format("build a viewer and start it: %.0f ms", hand_ms), save_ms / hand_ms, "≤ 200 ms",
                    save_ms <= 200);
  if (page_ms < 0 || viewer_ms < 0) {
    std::fprintf(stderr, "authoring_bench: %s is missing (make web builds it)\n", VELLUM_PAGE_TEMPLATE);
    return 1;
  }
  bench::figure_row("the page of the project's issue, written by vellum-build", bench::format("%.0f ms", page_ms),
                    bench::format("a viewer of it: %.0f ms", viewer_ms), page_ms / viewer_ms, "well under a second (≤ 250 ms)",
                    page_ms <= 250);
  return 0;
}
