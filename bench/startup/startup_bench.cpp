// Start to first screen and resident memory at the first screen: the viewer
// beside less on the whole issue saved as text, both in a pseudo terminal of
// 80 x 25 in the same run. The first screen counts as drawn at the last byte
// before the program falls quiet for 200 ms. Prints the medians of 21 runs, the two programs started in turns.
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
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/figure_row.h"
#include "bench/support/pty_program.h"
#include "tests/support/temp_dir.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/line_decoding.h"

namespace {

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

long resident_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The shared objects a process has mapped: distinct file names with ".so";
// `unneeded` when SDL2 or libpng is among them, which a viewer in a
// terminal has no use for.
long shared_objects(pid_t pid, bool& unneeded) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> seen;
  std::string line;
  while (std::getline(maps, line)) {
    size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.find(".so") == std::string::npos) continue;
    if (path.find("libSDL2") != std::string::npos || path.find("libpng") != std::string::npos) unneeded = true;
    if (std::find(seen.begin(), seen.end(), path) == seen.end()) seen.push_back(path);
  }
  return static_cast<long>(seen.size());
}

struct Sample {
  double first_screen_ms;
  long resident_kb;
  long shared_objects;
  bool maps_unneeded;
};

// Runs `argv` on a fresh pty and takes its first screen.
bool run_once(const std::vector<std::string>& argv, Sample& sample) {
  int master;
  double start = now_ms();
  pid_t pid = bench::start_on_pty(argv, master);
  if (pid < 0) return false;
  double last_byte = start;
  bool any = false;
  char buffer[65536];
  for (;;) {
    pollfd p = {master, POLLIN, 0};
    int ready = poll(&p, 1, 200);
    if (ready <= 0) break;  // quiet: the first screen is there
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    last_byte = now_ms();
    any = true;
  }
  sample.first_screen_ms = last_byte - start;
  sample.resident_kb = resident_kb(pid);
  sample.maps_unneeded = false;
  sample.shared_objects = shared_objects(pid, sample.maps_unneeded);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(master);
  return any;
}

// The medians of `runs` starts of each program, taken in turns, so that
// the load of a shared machine falls on both alike.
void medians_in_turns(const std::vector<std::vector<std::string>>& programs, int runs, std::vector<Sample>& out) {
  std::vector<std::vector<double>> times(programs.size());
  std::vector<std::vector<long>> memory(programs.size());
  out.assign(programs.size(), Sample{-1, -1, -1, false});
  for (int i = 0; i < runs; ++i)
    for (size_t p = 0; p < programs.size(); ++p) {
      Sample s;
      if (!run_once(programs[p], s)) continue;
      times[p].push_back(s.first_screen_ms);
      memory[p].push_back(s.resident_kb);
      out[p].shared_objects = s.shared_objects;
      out[p].maps_unneeded = out[p].maps_unneeded || s.maps_unneeded;
    }
  for (size_t p = 0; p < programs.size(); ++p) {
    if (times[p].empty()) continue;
    std::sort(times[p].begin(), times[p].end());
    std::sort(memory[p].begin(), memory[p].end());
    out[p].first_screen_ms = times[p][times[p].size() / 2];
    out[p].resident_kb = memory[p][memory[p].size() / 2];
  }
}

// The issue's whole text, one line a line, as a reader would page it in less.
std::string write_issue_text() {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!builder::ReadIssueSource(VELLUM_ISSUE_PATH, issue, diagnostics) ||
      !builder::BuildImage(issue, image, diagnostics))
    return "";
  IssueBlocks blocks = BlocksOf(image.data());
  std::string pattern = test_support::temp_root() + "/vellum-startup-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  int fd = mkstemp(path.data());
  if (fd < 0) return "";
  std::string text;
  for (int n = 1; n <= LineCountN(blocks); ++n) {
    ShortString line = GetLineText(blocks, n, false);
    text.append(reinterpret_cast<const char*>(line.Chars), line.Length);
    text += '\n';
  }
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok ? std::string(path.data()) : "";
}

}  // namespace

int main() {
  std::string text = write_issue_text();
  if (text.empty()) {
    std::fprintf(stderr, "startup_bench: the issue text could not be written\n");
    return 1;
  }
  const int runs = 21;
  std::vector<Sample> samples;
  medians_in_turns({{VELLUM_VIEWER}, {"/usr/bin/less", text}}, runs, samples);
  const Sample& viewer = samples[0];
  const Sample& less = samples[1];
  unlink(text.c_str());
  if (viewer.first_screen_ms < 0 || less.first_screen_ms < 0) {
    std::fprintf(stderr, "startup_bench: a program did not start (is less installed?)\n");
    return 1;
  }
  std::printf("%-34s %10s %10s %8s\n", "figure (median of 21)", "vellum", "less", "ratio");
  std::printf("%-34s %10.1f %10.1f %7.2fx\n", "start to first screen, ms", viewer.first_screen_ms, less.first_screen_ms,
              viewer.first_screen_ms / less.first_screen_ms);
  std::printf("%-34s %10ld %10ld %7.2fx\n", "resident at first screen, kB", viewer.resident_kb, less.resident_kb,
              static_cast<double>(viewer.resident_kb) / less.resident_kb);
  double time_ratio = viewer.first_screen_ms / less.first_screen_ms;
  // Every library linked as the system links it, as less has its own.
  bench::figure_row("start to first screen", bench::format("%.1f ms", viewer.first_screen_ms),
                    bench::format("less: %.1f ms", less.first_screen_ms), time_ratio, "≤ 1.5x", time_ratio <= 1.5);
  double memory_ratio = static_cast<double>(viewer.resident_kb) / less.resident_kb;
  bench::figure_row("resident memory at the first screen", bench::format("%.1f MB", viewer.resident_kb / 1024.0),
                    bench::format("less: %.1f MB", less.resident_kb / 1024.0), memory_ratio, "≤ 2x",
                    memory_ratio <= 2.0);
  bench::figure_row("shared objects mapped at the first screen",
                    bench::format("%ld%s", viewer.shared_objects, viewer.maps_unneeded ? ", SDL2 or libpng among them" : ""),
                    bench::format("less: %ld", less.shared_objects), -1, "no SDL2 or libpng in a terminal",
                    !viewer.maps_unneeded);
  return 0;
}
