// The terminal host on a pseudo terminal: it takes the terminal over and
// gives it back, reads keys, sends nothing when nothing changed, and shows
// a notice while the terminal is too small.
#include "pc/host/terminal/terminal_host.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "pc/crt/crt.h"
#include "pc/host_link.h"
#include "pc/keyboard/keyboard.h"
#include "pc/mouse/mouse.h"
#include "pc/outside_notice.h"
#include "tests/pc/host/terminal/vt_model.h"
#include "tests/support/machine_guard.h"

namespace pc {
namespace {

// A pty of a given size with TERM set for the test, both put back after.
class Pty {
 public:
  Pty(int columns, int rows, const char* term = "xterm-256color") {
    const char* old = std::getenv("TERM");
    had_term_ = old != nullptr;
    if (old) old_term_ = old;
    setenv("TERM", term, 1);
    struct winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    if (ok_) fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    if (ok_) close(master_), close(slave_);
    if (had_term_)
      setenv("TERM", old_term_.c_str(), 1);
    else
      unsetenv("TERM");
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  void resize(int columns, int rows) {
    struct winsize ws = {};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Everything the host has written so far.
  std::string output() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  struct termios modes() const {
    struct termios t = {};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int master_ = -1, slave_ = -1;
  bool ok_ = false;
  bool had_term_ = false;
  std::string old_term_;
};

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag;
}

TEST(TerminalHost, TakesTheTerminalOverAndGivesItBackOnce) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios before = pty.modes();
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  termios raw = pty.modes();
  EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_NE(pty.output().find("\x1b[?1049h"), std::string::npos);

  // A child gets the terminal in the user's modes, on the screen as we left
  // it, with the cursor where ours was, so its output follows ours.
  pc::machine().video.cursor_row[0] = 1;
  pc::machine().video.cursor_col[0] = 0;
  host->present(current_picture());
  pty.output();
  host->suspend();
  EXPECT_TRUE(same_modes(pty.modes(), before));
  std::string handed = pty.output();
  EXPECT_EQ(handed.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(handed.find("\x1b[?25h"), std::string::npos);
  EXPECT_EQ(handed.substr(handed.size() - 6), "\x1b[2;1H");
  host->resume(false);
  EXPECT_FALSE(pty.modes().c_lflag & ICANON);
  EXPECT_NE(pty.output().find("\x1b[?1049h"), std::string::npos) << "a child that shared the screen left it";

  // A child that wrote on the terminal itself: what it left stays.
  host->suspend();
  pty.output();
  host->resume(true);
  EXPECT_EQ(pty.output().find("\x1b[?1049h"), std::string::npos);
  pty.output();

  host->shutdown(current_picture());
  EXPECT_TRUE(same_modes(pty.modes(), before));
  std::string leave = pty.output();
  EXPECT_NE(leave.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(leave.find("\x1b[?25h"), std::string::npos);
  host->shutdown(current_picture());
  EXPECT_EQ(pty.output(), "") << "a second shutdown must send nothing";
}

TEST(TerminalHost, ReadsKeysIntoTheBiosBuffer) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  pty.type("\x1b[1;5Dq\x1b");  // Ctrl-Left, q, then Esc alone
  PcKey k;
  ASSERT_TRUE(host->wait_input(2000));
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.scan, 0x73);
  ASSERT_TRUE(host->wait_input(2000));
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 'q');
  ASSERT_TRUE(host->wait_input(2000)) << "a lone Esc must arrive after the short delay";
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 0x1b);
  EXPECT_FALSE(host->wait_input(0));

  // A program that polls (KeyPressed in an animation loop) sees keys too.
  pty.type("z");
  bool seen = false;
  for (int i = 0; i < 2000 && !seen; ++i) {
    seen = host->wait_input(0);
    if (!seen) usleep(1000);
  }
  ASSERT_TRUE(seen) << "wait_input(0) never read the terminal";
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 'z');
}

// The outside notice ends a wait for keys as a key does, with its marker
// key, once: the descriptor is not looked at again until the program has
// taken what it had, so an unread notice costs nothing while it waits.
TEST(TerminalHost, TheOutsideNoticeEndsTheWaitOnce) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  int notice[2];
  ASSERT_EQ(pipe(notice), 0);
  watch_outside_notice(notice[0]);
  EXPECT_FALSE(host->wait_input(50));
  ASSERT_EQ(write(notice[1], "n", 1), 1);
  ASSERT_TRUE(host->wait_input(2000));
  PcKey k;
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.scan, kNoticeScan);
  EXPECT_EQ(outside_notice_fd(), -1) << "not watched while the notice is not taken";
  EXPECT_FALSE(host->wait_input(50)) << "the same notice twice";
  pty.type("k");
  ASSERT_TRUE(host->wait_input(2000)) << "keys still come";
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 'k');

  char byte;
  ASSERT_EQ(read(notice[0], &byte, 1), 1);
  outside_notice_taken();
  ASSERT_EQ(write(notice[1], "n", 1), 1);
  ASSERT_TRUE(host->wait_input(2000)) << "the next notice, once the first is taken";
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.scan, kNoticeScan);
  watch_outside_notice(-1);
  close(notice[0]);
  close(notice[1]);
}

TEST(TerminalHost, SendsOnlyChangesAndNothingForNoChange) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  crt::gotoxy(10, 5);
  crt::write("Hello, terminal");
  host->present(current_picture());
  EXPECT_NE(pty.output().find("Hello, terminal"), std::string::npos);
  uint64_t sent = host->io().bytes_sent();
  host->present(current_picture());
  EXPECT_EQ(host->io().bytes_sent(), sent);
  crt::write("!");
  host->present(current_picture());
  std::string change = pty.output();
  EXPECT_NE(change.find("!"), std::string::npos);
  EXPECT_LT(change.size(), 24u);
}

TEST(TerminalHost, NoticeWhileTooSmallThenRepaint) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  crt::write("Screen text");
  host->present(current_picture());
  pty.output();
  pty.resize(60, 20);
  raise(SIGWINCH);
  host->present(current_picture());
  std::string notice = pty.output();
  EXPECT_NE(notice.find("too small: 60 x 20"), std::string::npos);
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  host->present(current_picture());
  EXPECT_EQ(pty.output(), "") << "the notice is shown once";
  pty.resize(80, 25);
  raise(SIGWINCH);
  host->present(current_picture());
  EXPECT_NE(pty.output().find("Screen text"), std::string::npos) << "the screen comes back whole";
}

// The screen stands centred in a larger terminal and follows a resize; a
// terminal cell maps to the screen cell under it, and a child finds the
// cursor where the screen shows it.
TEST(TerminalHost, CentresTheScreenAndMapsTerminalCellsToIt) {
  MachineGuard guard;
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  int col = -1, row = -1;
  EXPECT_FALSE(host->screen_cell_at(10, 2, col, row)) << "nothing is shown yet";
  crt::gotoxy(5, 3);
  crt::write("Centred");
  host->present(current_picture());
  // The text at the screen's column 5, row 3 (1-based), as a terminal shows it.
  auto text_at = [](const std::string& output, int columns, int rows, int x, int y) {
    test::VtModel vt(columns, rows, true);
    vt.feed(output);
    std::string text;
    for (int i = 0; i < 7; ++i) text += static_cast<char>(vt.at(x + i, y).codepoint);
    return text;
  };
  EXPECT_EQ(text_at(pty.output(), 100, 30, 14, 4), "Centred");

  struct Probe {
    int term_col, term_row;
    bool inside;
    int col, row;
  };
  auto check = [&](std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
      col = row = -1;
      EXPECT_EQ(host->screen_cell_at(p.term_col, p.term_row, col, row), p.inside) << p.term_col << "," << p.term_row;
      if (p.inside) {
        EXPECT_EQ(col, p.col) << p.term_col << "," << p.term_row;
        EXPECT_EQ(row, p.row) << p.term_col << "," << p.term_row;
      }
    }
  };
  check({{10, 2, true, 0, 0}, {89, 26, true, 79, 24}, {14, 4, true, 4, 2}, {9, 2, false, 0, 0},
         {10, 1, false, 0, 0}, {90, 26, false, 0, 0}, {89, 27, false, 0, 0}, {-1, -1, false, 0, 0}});

  pty.resize(81, 26);
  raise(SIGWINCH);
  host->present(current_picture());
  std::string repaint = pty.output();
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos) << "a resize repaints everything";
  EXPECT_EQ(text_at(repaint, 81, 26, 4, 2), "Centred");
  check({{0, 0, true, 0, 0}, {79, 24, true, 79, 24}, {80, 0, false, 0, 0}, {0, 25, false, 0, 0}});

  pty.resize(120, 40);
  raise(SIGWINCH);
  host->present(current_picture());
  pty.output();
  check({{20, 7, true, 0, 0}, {99, 31, true, 79, 24}, {19, 7, false, 0, 0}});
  host->suspend();
  std::string handed = pty.output();
  EXPECT_EQ(handed.substr(handed.size() - 8), "\x1b[10;32H") << "the cursor where the screen shows it";
  host->resume(false);

  pty.resize(70, 40);
  raise(SIGWINCH);
  host->present(current_picture());
  EXPECT_NE(pty.output().find("too small: 70 x 40"), std::string::npos);
  EXPECT_FALSE(host->screen_cell_at(20, 7, col, row)) << "no screen under the notice";
}

// Mouse reporting is on exactly while the program takes the mouse, off
// whenever the terminal goes to someone else; reports come in as events.
TEST(TerminalHost, MouseReportingFollowsTheProgramAndGivesEvents) {
  const std::string on = "\x1b[?1000h\x1b[?1006h", off = "\x1b[?1006l\x1b[?1000l";
  MachineGuard guard;
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  host->present(current_picture());
  EXPECT_EQ(pty.output().find("\x1b[?1000h"), std::string::npos) << "no program asked for the mouse";
  ASSERT_TRUE(want_mouse(true));
  host->present(current_picture());
  EXPECT_NE(pty.output().find(on), std::string::npos);
  host->present(current_picture());
  EXPECT_EQ(pty.output(), "") << "turned on once";

  // The 80 x 25 screen stands centred in the 100 x 30 terminal, on its
  // columns 11 to 90 and rows 3 to 27. A wheel report on the screen, one
  // beside it (column 95), a press below it (row 29), then a key.
  pty.type("\x1b[<65;40;10M\x1b[<64;95;3M\x1b[<0;15;29Mq");
  PcKey k;
  MouseEvent e;
  ASSERT_TRUE(host->wait_input(2000));
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.scan, kMouseEventScan);
  ASSERT_TRUE(pop_mouse_event(e));
  EXPECT_EQ(e.kind, MouseKind::WheelDown);
  EXPECT_EQ(e.col, 30);  // terminal cell (40, 10) is screen cell (30, 8)
  EXPECT_EQ(e.row, 8);
  ASSERT_TRUE(host->wait_input(2000));
  ASSERT_TRUE(pop_key(k));
  EXPECT_EQ(k.ch, 'q') << "events off the screen are dropped";

  host->suspend();
  EXPECT_NE(pty.output().find(off), std::string::npos) << "a child gets the terminal without reporting";
  host->resume(false);
  host->present(current_picture());
  EXPECT_NE(pty.output().find(on), std::string::npos) << "on again after the child";
  host->leave_for_stop();
  EXPECT_NE(pty.output().find(off), std::string::npos) << "the shell gets it back without reporting";
  host->enter_after_stop();
  host->present(current_picture());
  EXPECT_NE(pty.output().find(on), std::string::npos) << "on again after the stop";
  host->shutdown(current_picture());
  EXPECT_NE(pty.output().find(off), std::string::npos);
}

TEST(TerminalHost, ARepaintSendsTheWholeScreenAgain) {
  MachineGuard guard;
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  crt::gotoxy(1, 3);
  crt::write("Top text");
  crt::gotoxy(1, 20);
  crt::write("Bottom text");
  host->present(current_picture());
  pty.output();
  host->present(current_picture());
  EXPECT_EQ(pty.output(), "");
  repaint_display();
  host->present(current_picture());
  std::string again = pty.output();
  EXPECT_NE(again.find("\x1b[2J"), std::string::npos) << "the terminal is cleared first";
  EXPECT_NE(again.find("Top text"), std::string::npos);
  EXPECT_NE(again.find("Bottom text"), std::string::npos);
  host->present(current_picture());
  EXPECT_EQ(pty.output(), "") << "one request, one repaint";
}

TEST(TerminalHost, RowsAvailableFollowTheTerminal) {
  MachineGuard guard;
  Pty pty(100, 45);
  ASSERT_TRUE(pty.ok());
  std::unique_ptr<TerminalHost> host(make_terminal_host_on(pty.slave()));
  ASSERT_TRUE(host);
  EXPECT_EQ(host->rows_available(), 45);
  pty.resize(100, 30);
  raise(SIGWINCH);
  host->present(current_picture());
  EXPECT_EQ(host->rows_available(), 30);
}

}  // namespace
}  // namespace pc
