#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pc/host/headless/headless_host.h"
#include "pc/printer/printer_port.h"
#include "tests/support/machine_guard.h"

namespace {

// A private directory for one test, below TMPDIR (/tmp without it),
// removed with everything in it.
struct TempDir {
  std::string path;
  TempDir() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/vellum-printer-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
      path = name.data();
    else
      ADD_FAILURE() << "cannot make a directory like " << pattern << ": " << std::strerror(errno);
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

pc::Settings printer_setting(const std::string& value) {
  pc::Settings s;
  s.printer = value;
  s.printer_set = true;
  return s;
}

bool ready(uint8_t status) { return (status & 0xB8) == 0x90; }

// Every byte value, the ones a text channel would translate included.
std::string all_bytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

bool write_text(const std::string& s) {
  return pc::printer_write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The port's status register as LPGETSTATUS gives it, and what the BIOS
// reports and whether that counts as ready.
TEST(PrinterStatus, KernelStatusBecomesTheBiosByte) {
  struct Case {
    uint8_t kernel;
    uint8_t bios;
    bool ready;
  } cases[] = {
      {0xD8, 0x90, true},   // not busy, no ack, selected, no error
      {0x98, 0xD0, true},   // acknowledging
      {0x58, 0x10, false},  // busy
      {0xF8, 0xB0, false},  // paper out
      {0xC8, 0x80, false},  // not selected (off line)
      {0xD0, 0x98, false},  // error line active
      {0x00, 0x48, false},  // nothing connected
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::bios_printer_status(c.kernel), c.bios) << std::hex << int(c.kernel);
    EXPECT_EQ(ready(pc::bios_printer_status(c.kernel)), c.ready) << std::hex << int(c.kernel);
  }
}

TEST(PrinterChannel, FileTakesRawBytesAppendedAndIsReady) {
  TempDir dir;
  std::string out = dir.file("lpt1.prn");
  {
    std::ofstream(out, std::ios::binary) << "before";
  }
  pc::MachineGuard guard(printer_setting(out));
  pc::open_lpt1();
  EXPECT_TRUE(ready(pc::printer_status()));
  ASSERT_TRUE(write_text(all_bytes()));
  pc::Regs r;
  r.ah = 0, r.al = 0x1A;
  pc::int17(r);
  EXPECT_TRUE(ready(r.ah));
  r = pc::Regs();
  r.ah = 2;
  pc::int17(r);
  EXPECT_EQ(r.ah, pc::kLptReadyStatus);
  r = pc::Regs();
  r.ah = 2, r.set_dx(1);  // LPT2: no printer
  pc::int17(r);
  EXPECT_FALSE(ready(r.ah));
  pc::printer_end_job();
  EXPECT_EQ(read_file(out), "before" + all_bytes() + "\x1A");
}

// A host that notes the files handed to the user, as the web page's
// downloads them.
class OfferingHost : public pc::HeadlessHost {
 public:
  struct Offer {
    std::string path, name;
    uint64_t from;
  };
  explicit OfferingHost(std::vector<Offer>* offers) : offers_(offers) {}
  void offer_file(const std::string& path, const std::string& name, uint64_t from) override {
    offers_->push_back(Offer{path, name, from});
  }

 private:
  std::vector<Offer>* offers_;
};

TEST(PrinterChannel, EachJobIntoAFileIsHandedToTheUserFromWhereItBegins) {
  TempDir dir;
  std::string out = dir.file("lpt1.prn");
  std::ofstream(out, std::ios::binary) << "before";
  std::vector<OfferingHost::Offer> offers;
  pc::MachineGuard guard(printer_setting(out));
  guard->install_host(std::make_unique<OfferingHost>(&offers));
  pc::open_lpt1();
  pc::printer_end_job();  // nothing printed: nothing to hand over
  EXPECT_TRUE(offers.empty());
  ASSERT_TRUE(write_text("first job"));
  pc::printer_end_job();
  ASSERT_TRUE(write_text("second"));
  pc::printer_end_job();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].path, out);
  EXPECT_EQ(offers[0].name, "lpt1.prn");
  EXPECT_EQ(read_file(out).substr(offers[0].from), "first jobsecond");
  EXPECT_EQ(read_file(out).substr(offers[1].from), "second");
}

TEST(PrinterChannel, UnopenablePathIsNotReady) {
  // A printer device that is not plugged in is absent; no file takes its place.
  const std::string unplugged = "/dev/vellum-test-lp9";
  for (const std::string& path : {std::string("/nonexistent-dir/lpt1"), unplugged}) {
    pc::MachineGuard guard(printer_setting(path));
    pc::open_lpt1();
    EXPECT_EQ(pc::printer_status(), pc::kLptAbsentStatus) << path;
    EXPECT_FALSE(write_text("x")) << path;
  }
  EXPECT_FALSE(file_exists(unplugged));
  unlink(unplugged.c_str());
}

TEST(PrinterChannel, CommandGetsTheBytesWithoutAShell) {
  TempDir dir;
  // The words are passed as they stand: "$HOME;x" is part of the file name.
  std::string out = dir.file("out$HOME;x");
  pc::MachineGuard guard(printer_setting("|tee  " + out));
  pc::open_lpt1();
  EXPECT_TRUE(ready(pc::printer_status()));
  ASSERT_TRUE(write_text(all_bytes()));
  pc::printer_end_job();  // the job is handed on: the command has ended
  EXPECT_EQ(pc::printer_state().child, -1);
  EXPECT_EQ(read_file(out), all_bytes());
  // The next job starts the command afresh.
  ASSERT_TRUE(write_text("second"));
  pc::printer_end_job();
  EXPECT_EQ(read_file(out), "second");
}

TEST(PrinterChannel, MissingCommandIsNotReady) {
  pc::MachineGuard guard(printer_setting("|no-such-printer-command-here -x"));
  pc::open_lpt1();
  EXPECT_EQ(pc::printer_status(), pc::kLptAbsentStatus);
  EXPECT_FALSE(write_text("x"));
}

TEST(PrinterChannel, CommandThatEndsEarlyGivesWriteErrors) {
  pc::MachineGuard guard(printer_setting("|true"));
  pc::open_lpt1();
  std::string lots(1 << 20, 'x');
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) ok = write_text(lots);
  EXPECT_FALSE(ok);  // and the program is still here: no SIGPIPE
  pc::printer_end_job();
  // ... without ignoring the signal, which later children would inherit.
  struct sigaction sa;
  sigaction(SIGPIPE, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_DFL);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(PrinterChannel, PrinterThatStopsTakingBytesDoesNotHang) {
  TempDir dir;
  std::string fifo = dir.file("stuck");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never read
  ASSERT_GE(reader, 0);
  pc::MachineGuard guard(printer_setting(fifo));
  pc::open_lpt1();
  pc::printer_state().stall_limit_ms = 200;
  EXPECT_TRUE(ready(pc::printer_status()));
  auto start = std::chrono::steady_clock::now();
  std::string lots(1 << 20, 'x');
  EXPECT_FALSE(write_text(lots));
  EXPECT_FALSE(write_text("y"));  // a stalled channel fails at once
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_FALSE(ready(pc::printer_status()));
  // Once the printer takes bytes again the channel is ready again.
  std::vector<char> sink(1 << 16);
  while (read(reader, sink.data(), sink.size()) > 0) {
  }
  EXPECT_TRUE(ready(pc::printer_status()));
  EXPECT_TRUE(write_text("z"));
  close(reader);
}

std::string probe_command(const std::string& args) { return std::string("|") + CHILD_PROBE_PATH + " " + args; }

void drop_failures_told_before() {
  int status;
  while (pc::take_printer_failure(status)) {
  }
}

// A print command that stays busy long after its job, until the test ends
// it. Should the channel wait for it after all, it ends on its own then,
// and the test fails instead of hanging.
std::string held_command() { return probe_command("wait-exit 30000 0"); }

// The next failure the channel tells, waited for up to `seconds`: a
// command left running is noted by its watcher once it has ended, which
// the test cannot see before the channel tells it.
bool failure_told_within_seconds(int& status, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (pc::take_printer_failure(status)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// True once `pid` is gone altogether: ended and reaped (a zombie still
// answers to kill).
bool gone_within_seconds(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A command left running that the test has just ended: its end is told
// as a failure (the test's signal), and it does not stay a zombie.
void expect_told_and_reaped(pid_t command) {
  int status = 0;
  ASSERT_TRUE(failure_told_within_seconds(status, 10)) << "the end of the command was not noted";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(gone_within_seconds(command, 5)) << "not reaped when it ended";
  EXPECT_FALSE(pc::take_printer_failure(status));
}

// The end of a job holds the program at most kCommandFinishMs: a command
// still busy then is left to finish on its own, reaped when it ends, and a
// failure of it is told afterwards.
TEST(PrinterChannel, CommandStillBusyAtTheEndIsLeftToFinish) {
  drop_failures_told_before();
  pc::MachineGuard guard(printer_setting(held_command()));
  pc::open_lpt1();
  ASSERT_TRUE(write_text("page"));
  pid_t command = pc::printer_state().child;
  ASSERT_GT(command, 0);
  pc::printer_end_job();
  ASSERT_EQ(kill(command, 0), 0) << "the end of the job waited for the command";
  EXPECT_EQ(pc::printer_state().left_running, command);
  int status = 0;
  EXPECT_FALSE(pc::take_printer_failure(status));
  kill(command, SIGTERM);
  expect_told_and_reaped(command);
}

// How a command that ends within the wait fails is told once.
TEST(PrinterChannel, FailedCommandIsTold) {
  struct Case {
    const char* probe;
    bool failed;
    bool signalled;
    int number;
  } cases[] = {{"exit 0", false, false, 0}, {"exit 7", true, false, 7}, {"signal 15", true, true, 15}};
  for (const Case& c : cases) {
    drop_failures_told_before();
    pc::MachineGuard guard(printer_setting(probe_command(c.probe)));
    pc::open_lpt1();
    write_text("x");  // it may have gone already: a write error, ignored
    pc::printer_end_job();
    EXPECT_EQ(pc::printer_state().left_running, -1) << c.probe;
    int status = 0;
    ASSERT_EQ(pc::take_printer_failure(status), c.failed) << c.probe;
    if (!c.failed) continue;
    EXPECT_EQ(WIFSIGNALED(status), c.signalled) << c.probe;
    EXPECT_EQ(c.signalled ? WTERMSIG(status) : WEXITSTATUS(status), c.number) << c.probe;
    EXPECT_FALSE(pc::take_printer_failure(status)) << c.probe;
  }
}

int g_checks = 0;
bool cancel_at_the_third_look() { return ++g_checks >= 3; }

// The cancel check ends a write to a printer that takes nothing, and the
// wait for a command at the end of the job, long before their bounds; the
// job's further bytes are dropped until its end.
TEST(PrinterChannel, CancelCheckEndsTheWaits) {
  TempDir dir;
  std::string fifo = dir.file("stuck");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never read
  ASSERT_GE(reader, 0);
  {
    pc::MachineGuard guard(printer_setting(fifo));
    pc::open_lpt1();
    pc::set_printer_cancel_check(cancel_at_the_third_look);
    g_checks = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(write_text(std::string(1 << 20, 'x')));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(g_checks, 3);
    std::vector<char> sink(1 << 16);
    while (read(reader, sink.data(), sink.size()) > 0) {
    }
    EXPECT_FALSE(write_text("y")) << "the cancelled job goes on";
    pc::printer_end_job();
    EXPECT_TRUE(write_text("z")) << "the next job is cancelled too";
  }
  close(reader);

  drop_failures_told_before();
  pc::MachineGuard guard(printer_setting(held_command()));
  pc::open_lpt1();
  pc::set_printer_cancel_check(cancel_at_the_third_look);
  g_checks = 0;
  ASSERT_TRUE(write_text("page"));
  pid_t command = pc::printer_state().child;
  ASSERT_GT(command, 0);
  pc::printer_end_job();
  EXPECT_EQ(g_checks, 3);
  ASSERT_EQ(pc::printer_state().left_running, command) << "the command was waited for";
  kill(command, SIGTERM);
  expect_told_and_reaped(command);
}

// With no setting: a print queue named by LPDEST goes through "lp -o raw".
TEST(PrinterChannel, NoSettingUsesTheQueueOfLpdest) {
  for (const char* dev : {"/dev/usb/lp0", "/dev/lp0"})
    if (file_exists(dev)) GTEST_SKIP() << dev << " exists; the automatic choice would take it";
  TempDir dir;
  std::string fake_lp = dir.file("lp");
  {
    std::ofstream script(fake_lp);
    script << "#!/bin/sh\necho \"$LPDEST $*\" > '" << dir.file("args") << "'\ncat > '" << dir.file("job")
           << "'\n";
  }
  chmod(fake_lp.c_str(), 0755);
  const char* old_path = std::getenv("PATH");
  std::string saved_path = old_path ? old_path : "";
  setenv("PATH", (dir.path + ":" + saved_path).c_str(), 1);
  unsetenv("PRINTER");
  {
    pc::MachineGuard guard;
    unsetenv("LPDEST");
    pc::open_lpt1();
    EXPECT_EQ(pc::printer_status(), pc::kLptAbsentStatus);  // no device, no queue
    setenv("LPDEST", "office", 1);
    pc::open_lpt1();
    EXPECT_TRUE(ready(pc::printer_status()));
    ASSERT_TRUE(write_text("page"));
    pc::printer_end_job();
  }
  unsetenv("LPDEST");
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(read_file(dir.file("args")), "office -o raw\n");
  EXPECT_EQ(read_file(dir.file("job")), "page");
}

}  // namespace
