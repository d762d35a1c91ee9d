// A small child program for the launch tests. The first argument names what
// it does:
//   args FILE [WORDS...]    writes each later argument to FILE, one a line
//   print WORDS...          writes the words to standard output
//   show MS WORDS...        writes the words, then waits MS milliseconds
//   pid FILE MS             writes its process id to FILE, then waits MS
//                           milliseconds
//   rss ADDRESS FILE        writes the parent's resident kB of the mapping
//                           that holds ADDRESS (hex) to FILE ("none": unmapped)
//   truncate FILE           cuts FILE to nothing
//   term-parent FILE        sends SIGTERM to its parent, then waits 10 s and
//                           writes "survived" to FILE if nothing ended it
//   term-parent-twice       sends SIGTERM to its parent, and once the parent
//                           has passed it on, a second one; then ends
//   limit-parent-memory     lowers the parent's data limit to what it uses
//                           now plus 256 KB, so that it cannot take much more
//   exit CODE               ends with exit code CODE
//   wait-exit MS CODE       waits MS milliseconds (reading nothing), then
//                           ends with exit code CODE
//   signal SIG              ends by the signal SIG
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int write_args(int argc, char** argv) {
  std::ofstream out(argv[2]);
  for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
  return out ? 0 : 1;
}

int print_words(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) std::printf("%s%s", i > 2 ? " " : "", argv[i]);
  std::printf("\n");
  return 0;
}

// Rss of the parent's mapping that contains `address`, from its smaps.
int parent_rss(const char* address_text, const char* file) {
  unsigned long address = std::strtoul(address_text, nullptr, 16);
  std::ifstream smaps("/proc/" + std::to_string(getppid()) + "/smaps");
  std::string line, answer = "none";
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = address >= from && address < to;
      continue;
    }
    if (inside && line.rfind("Rss:", 0) == 0) {
      std::istringstream rss(line.substr(4));
      long kb = -1;
      rss >> kb;
      answer = std::to_string(kb);
      inside = false;
    }
  }
  std::ofstream out(file);
  out << answer << "\n";
  return 0;
}

int term_parent(const char* file) {
  kill(getppid(), SIGTERM);
  sleep(10);
  std::ofstream out(file);
  out << "survived\n";
  return 0;
}

volatile sig_atomic_t g_passed_on = 0;

int term_parent_twice() {
  struct sigaction noted = {};
  noted.sa_handler = [](int) { g_passed_on = 1; };
  sigemptyset(&noted.sa_mask);
  sigaction(SIGTERM, &noted, nullptr);
  sigset_t term, others;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &others);
  kill(getppid(), SIGTERM);
  while (!g_passed_on) sigsuspend(&others);
  kill(getppid(), SIGTERM);
  return 0;
}

// The parent's private writable memory now (VmData), in bytes; -1 unknown.
long long parent_data_bytes() {
  std::ifstream status("/proc/" + std::to_string(getppid()) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmData:", 0) == 0) return std::atoll(line.c_str() + 7) * 1024;
  return -1;
}

int limit_parent_memory() {
  long long used = parent_data_bytes();
  if (used < 0) return 1;
  struct rlimit limit;
  if (prlimit(getppid(), RLIMIT_DATA, nullptr, &limit) != 0) return 1;
  limit.rlim_cur = static_cast<rlim_t>(used + 256 * 1024);
  return prlimit(getppid(), RLIMIT_DATA, &limit, nullptr) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string what = argv[1];
  if (what == "args" && argc >= 3) return write_args(argc, argv);
  if (what == "print") return print_words(argc, argv);
  if (what == "show" && argc >= 3) {
    for (int i = 3; i < argc; ++i) std::printf("%s%s", i > 3 ? " " : "", argv[i]);
    std::printf("\n");
    std::fflush(stdout);
    usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
    return 0;
  }
  if (what == "pid" && argc == 4) {
    {
      std::ofstream out(std::string(argv[2]) + ".new");
      out << getpid() << "\n";
    }
    std::rename((std::string(argv[2]) + ".new").c_str(), argv[2]);  // whole or not at all
    usleep(static_cast<useconds_t>(std::atoi(argv[3])) * 1000);
    return 0;
  }
  if (what == "rss" && argc == 4) return parent_rss(argv[2], argv[3]);
  if (what == "truncate" && argc == 3) return truncate(argv[2], 0) == 0 ? 0 : 1;
  if (what == "term-parent" && argc == 3) return term_parent(argv[2]);
  if (what == "term-parent-twice") return term_parent_twice();
  if (what == "limit-parent-memory") return limit_parent_memory();
  if (what == "exit" && argc == 3) return std::atoi(argv[2]);
  if (what == "wait-exit" && argc == 4) {
    usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
    return std::atoi(argv[3]);
  }
  if (what == "signal" && argc == 3) {
    signal(std::atoi(argv[2]), SIG_DFL);
    raise(std::atoi(argv[2]));
    return 1;
  }
  return 2;
}
