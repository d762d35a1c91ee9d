#include "tools/issue-builder/watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pc/text/cp437.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/utf8_text.h"
#include "tools/issue-builder/viewer_slot.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/issue_feed_format.h"

extern char** environ;

namespace builder {

namespace {

// The descriptor the viewer reads the feed from.
constexpr int kFeedDescriptor = 3;
// After a change, how long the folder must stay quiet before the build: an
// editor's save is often more than one step (write, then set the mode).
constexpr int kSettleMs = 10;
// What a save is made of: a file written and closed, a file renamed over
// the name, or its mode or date set.
constexpr uint32_t kSaveEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;

uint64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

std::string RealDirectoryOf(const std::string& path) {
  char resolved[PATH_MAX];
  std::string directory = DirectoryOf(path);
  return ::realpath(directory.c_str(), resolved) ? std::string(resolved) : directory;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text for the viewer's screen: code page 437, one line, cut to what a
// message carries.
std::vector<uint8_t> ScreenText(const std::string& utf8) {
  std::vector<uint32_t> codepoints;
  std::vector<uint8_t> out;
  if (!DecodeUtf8(utf8, codepoints)) codepoints.assign(utf8.begin(), utf8.end());
  for (uint32_t cp : codepoints) {
    uint8_t b;
    if (cp < 0x20 || cp == 0x7F || !pc::unicode_to_cp437(cp, b)) b = '?';
    out.push_back(b);
    if (out.size() == static_cast<size_t>(kMaxFeedText)) break;
  }
  return out;
}

void AppendMessage(std::string& to, FeedKind kind, const uint8_t* bytes, size_t count) {
  to += static_cast<char>(kind);
  to += static_cast<char>(count & 0xFF);
  to += static_cast<char>((count >> 8) & 0xFF);
  to += static_cast<char>((count >> 16) & 0xFF);
  to.append(reinterpret_cast<const char*>(bytes), count);
}

void AppendLine(std::string& to, FeedKind kind, const std::string& utf8) {
  std::vector<uint8_t> text = ScreenText(utf8);
  AppendMessage(to, kind, text.data(), text.size());
}

// The files a build read or looked for, by folder: what a save is a save of.
class FolderWatch {
 public:
  bool Open() {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return fd_ >= 0;
  }
  int Fd() const { return fd_; }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Watches the folders of `files` (and of the files symbolic links among
  // them lead to), and only those.
  void WatchFiles(const std::vector<std::string>& files) {
    std::map<std::string, std::set<std::string>> wanted;
    for (const std::string& file : files) {
      wanted[RealDirectoryOf(file)].insert(BaseName(file));
      char target[PATH_MAX];
      if (::realpath(file.c_str(), target)) wanted[RealDirectoryOf(target)].insert(BaseName(target));
    }
    for (auto it = folders_.begin(); it != folders_.end();) {
      if (!wanted.count(it->second.path)) {
        inotify_rm_watch(fd_, it->first);
        it = folders_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [path, names] : wanted) {
      int wd = inotify_add_watch(fd_, path.c_str(), kSaveEvents | IN_ONLYDIR);
      if (wd >= 0) folders_[wd] = {path, names};
    }
  }

  // Reads the events there are; true when one is a save of a watched file
  // or the end of a watched folder.
  bool TakeEvents() {
    alignas(inotify_event) char buffer[16384];
    bool saved = false;
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return saved;
      for (char* at = buffer; at < buffer + n;) {
        const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
        auto folder = folders_.find(event->wd);
        if (folder != folders_.end() && event->len > 0 && (event->mask & kSaveEvents) &&
            folder->second.names.count(event->name))
          saved = true;
        if (folder != folders_.end() && (event->mask & IN_IGNORED)) {
          // The folder itself went (removed, or renamed away): build again,
          // which says what is missing and watches the folders anew.
          folders_.erase(folder);
          saved = true;
        }
        at += sizeof(inotify_event) + event->len;
      }
    }
  }

 private:
  struct Folder {
    std::string path;
    std::set<std::string> names;
  };
  int fd_ = -1;
  std::map<int, Folder> folders_;
};

// The messages for the viewer: the rest of the one being sent, then those
// of the newest build (an older build not yet begun is dropped for it).
struct Outbox {
  std::string sending, next;
  void Queue(std::string messages) { next = std::move(messages); }
  bool Pending() const { return !sending.empty() || !next.empty(); }
  // Writes what the pipe takes; false when the viewer has closed it.
  bool Send(int fd) {
    for (;;) {
      if (sending.empty()) sending.swap(next);
      if (sending.empty()) return true;
      ssize_t n = ::write(fd, sending.data(), sending.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      if (n < 0) return false;
      sending.erase(0, static_cast<size_t>(n));
    }
  }
};

// One build for the viewer: the image and its first warning, or the first
// error; a good build also goes to the outputs asked for.
std::string BuildForViewer(const BuildRequest& request, const ProgramPlaces& places, BuildResult& result) {
  result = BuildSource(request, places);
  std::string messages;
  if (!result.built) {
    std::string first = result.diagnostics.empty() ? request.source + ": does not build"
                                                    : FormatDiagnostic(result.diagnostics.front());
    AppendLine(messages, FeedKind::Problem, first);
    return messages;
  }
  AppendMessage(messages, FeedKind::Image, result.image.data(), result.image.size());
  std::string error;
  if (!WriteOutputs(request, result, error)) AppendLine(messages, FeedKind::Problem, "vellum-build: " + error);
  else if (!result.diagnostics.empty()) AppendLine(messages, FeedKind::Note, FormatDiagnostic(result.diagnostics.front()));
  return messages;
}

std::vector<std::string> FilesOf(const BuildRequest& request, const BuildResult& result) {
  std::vector<std::string> files = result.issue.inputFiles;
  files.insert(files.end(), result.issue.unreadFiles.begin(), result.issue.unreadFiles.end());
  if (files.empty()) files.push_back(request.source);
  return files;
}

// The signals the watch answers, taken through a descriptor.
int OpenSignals(sigset_t& old) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &old);
  return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

// Starts the viewer on the terminal, reading the feed as kFeedDescriptor,
// with the signal mask it would have had; -1 when it cannot be started.
pid_t StartViewer(const std::string& viewer, int feed, const sigset_t& mask) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kIssueFeedVariable, std::strlen(kIssueFeedVariable)) != 0) environment.push_back(*e);
  environment.push_back(std::string(kIssueFeedVariable) + "=" + std::to_string(kFeedDescriptor));
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = viewer;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = fork();
  if (pid != 0) return pid;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (feed == kFeedDescriptor) ::fcntl(feed, F_SETFD, 0);
  else if (::dup2(feed, kFeedDescriptor) < 0) _exit(127);
  ::execve(program.c_str(), argv, envp.data());
  std::fprintf(stderr, "vellum-build: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  _exit(127);
}

// The terminal's modes as the watch found them, put back should the viewer
// end without doing so itself.
struct TerminalModes {
  int fd = -1;
  termios modes{};
  bool saved = false;
  void Save() {
    fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    saved = fd >= 0 && tcgetattr(fd, &modes) == 0;
  }
  void Restore() {
    if (!saved) return;
    tcsetattr(fd, TCSAFLUSH, &modes);
    const char showCursor[] = "\x1b[?25h\r\n";
    if (::write(fd, showCursor, sizeof showCursor - 1) < 0) {}
  }
  ~TerminalModes() {
    if (fd >= 0) ::close(fd);
  }
};

// Whether the process is stopped now (job control), from its state in /proc.
bool StoppedNow(pid_t pid) {
  char path[64], text[512];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  const char* state = std::strrchr(text, ')');  // after the program's name, which may hold anything
  return state && state[1] == ' ' && state[2] == 'T';
}

// The status the watch ends with, for the viewer's end.
int EndStatus(int status, TerminalModes& terminal) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  terminal.Restore();
  std::fprintf(stderr, "vellum-build: the viewer ended by signal %d (%s)\n", WTERMSIG(status), strsignal(WTERMSIG(status)));
  return 128 + WTERMSIG(status);
}

}  // namespace

int WatchIssue(const BuildRequest& request) {
  if (!::isatty(STDOUT_FILENO)) {
    std::fputs("vellum-build: --watch shows the issue in this terminal; standard output is not one\n", stderr);
    return 2;
  }
  ProgramPlaces places = ProgramPlacesFor(request);
  BuildResult result;
  std::string first = BuildForViewer(request, places, result);
  if (!result.built) {
    PrintDiagnostics(result.diagnostics);
    return 1;
  }
  std::string viewer, error;
  if (!LocateTemplateViewer(request.templatePath, viewer, error)) {
    std::fprintf(stderr, "vellum-build: %s\n", error.c_str());
    return 1;
  }
  FolderWatch folders;
  int pipeFds[2];
  if (!folders.Open() || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "vellum-build: cannot watch %s: %s\n", request.source.c_str(), std::strerror(errno));
    return 1;
  }
  folders.WatchFiles(FilesOf(request, result));
  TerminalModes terminal;
  terminal.Save();
  sigset_t oldMask;
  int signals = OpenSignals(oldMask);
  pid_t child = StartViewer(viewer, pipeFds[0], oldMask);
  ::close(pipeFds[0]);
  int feed = pipeFds[1];
  ::fcntl(feed, F_SETFL, O_NONBLOCK);
  if (child < 0 || signals < 0) {
    std::fprintf(stderr, "vellum-build: cannot start %s: %s\n", viewer.c_str(), std::strerror(errno));
    return 1;
  }

  Outbox outbox;
  outbox.Queue(first);
  bool feedOpen = true;
  uint64_t buildAt = 0;  // when the folders are quiet again after a save; 0: no save waiting
  for (;;) {
    if (feedOpen && outbox.Pending() && !outbox.Send(feed)) {
      feedOpen = false;  // the viewer is on its way out
      ::close(feed);
    }
    struct pollfd polled[3] = {{signals, POLLIN, 0},
                               {folders.Fd(), POLLIN, 0},
                               {feedOpen && outbox.Pending() ? feed : -1, POLLOUT, 0}};
    int timeout = -1;
    if (buildAt > 0) {
      uint64_t now = NowMs();
      timeout = buildAt > now ? static_cast<int>(buildAt - now) : 0;
    }
    if (::poll(polled, 3, timeout) < 0 && errno != EINTR) break;
    if (polled[1].revents && folders.TakeEvents()) buildAt = NowMs() + kSettleMs;
    if (buildAt > 0 && NowMs() >= buildAt) {
      buildAt = 0;
      outbox.Queue(BuildForViewer(request, places, result));
      folders.WatchFiles(FilesOf(request, result));
    }
    if (!polled[0].revents) continue;
    signalfd_siginfo info;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      if (info.ssi_signo != SIGCHLD) {
        // The viewer ends as it would on its own; a signal it sent the job
        // itself, it has had.
        if (static_cast<pid_t>(info.ssi_pid) != child) ::kill(child, static_cast<int>(info.ssi_signo));
        continue;
      }
      int status;
      pid_t changed;
      while ((changed = ::waitpid(child, &status, WNOHANG | WUNTRACED)) == child) {
        if (WIFSTOPPED(status)) {
          // The viewer stopped for the shell (Ctrl-Z): so does the watch,
          // unless the whole job stopped and is going on again already.
          if (StoppedNow(child)) ::raise(SIGSTOP);
          continue;
        }
        if (feedOpen) ::close(feed);
        sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        return EndStatus(status, terminal);
      }
    }
  }
  ::kill(child, SIGTERM);
  int status;
  ::waitpid(child, &status, 0);
  return EndStatus(status, terminal);
}

}  // namespace builder
