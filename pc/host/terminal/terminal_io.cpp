#include "pc/host/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/outside_notice.h"

namespace pc {

TerminalIo::~TerminalIo() { close_tty(); }

bool TerminalIo::open_controlling() {
  if (fd_ >= 0) return true;
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return open_fd(fd, true);
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return open_fd(STDOUT_FILENO, false);
  return false;
}

bool TerminalIo::open_fd(int fd, bool owned) {
  if (fd < 0 || !isatty(fd)) {
    if (owned && fd >= 0) ::close(fd);
    return false;
  }
  fd_ = fd;
  owned_ = owned;
  return true;
}

void TerminalIo::close_tty() {
  if (fd_ < 0) return;
  flush();
  restore_modes();
  if (owned_) ::close(fd_);
  fd_ = -1;
  have_saved_ = false;
}

bool TerminalIo::enter_raw() {
  if (fd_ < 0) return false;
  if (!have_saved_) {
    if (tcgetattr(fd_, &saved_) != 0) return false;
    have_saved_ = true;
  }
  struct termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  while (tcsetattr(fd_, TCSADRAIN, &raw) != 0) {
    if (errno != EINTR) return false;
  }
  raw_ = true;
  return true;
}

void TerminalIo::restore_modes() {
  if (fd_ < 0 || !have_saved_ || !raw_) return;
  while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
  }
  raw_ = false;
}

void TerminalIo::put(const char* bytes, size_t length) {
  while (length > 0) {
    if (out_length_ == kOutCapacity) flush();
    size_t room = kOutCapacity - out_length_;
    size_t n = length < room ? length : room;
    std::memcpy(out_ + out_length_, bytes, n);
    out_length_ += n;
    bytes += n;
    length -= n;
  }
}

void TerminalIo::put(const char* text) { put(text, std::strlen(text)); }

void TerminalIo::put_char(char c) {
  if (out_length_ == kOutCapacity) flush();
  out_[out_length_++] = c;
}

void TerminalIo::put_number(int value) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", value);
  put(digits, static_cast<size_t>(n));
}

bool TerminalIo::flush() {
  if (capture_) {
    capture_->append(out_, out_length_);
    bytes_sent_ += out_length_;
    out_length_ = 0;
    return true;
  }
  if (fd_ < 0) {
    out_length_ = 0;
    return false;
  }
  size_t sent = 0;
  bool ok = true;
  while (sent < out_length_) {
    ssize_t n = ::write(fd_, out_ + sent, out_length_ - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      struct pollfd p = {fd_, POLLOUT, 0};
      poll(&p, 1, 100);
      continue;
    }
    ok = false;  // the terminal is gone: drop the rest
    break;
  }
  bytes_sent_ += sent;
  out_length_ = 0;
  return ok;
}

void TerminalIo::write_now(const char* bytes, size_t length) {
  if (fd_ < 0) return;
  while (length > 0) {
    ssize_t n = ::write(fd_, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
    bytes_sent_ += static_cast<uint64_t>(n);
  }
}

int TerminalIo::read_bytes(uint8_t* buffer, int capacity, int timeout_ms) {
  if (fd_ < 0) return -1;
  // The outside notice ends the wait as a key does (pc/outside_notice.h).
  struct pollfd polled[2] = {{fd_, POLLIN, 0}, {outside_notice_fd(), POLLIN, 0}};
  int r = poll(polled, polled[1].fd >= 0 ? 2 : 1, timeout_ms < 0 ? -1 : timeout_ms);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (polled[1].fd >= 0 && polled[1].revents != 0) note_outside_notice();
  struct pollfd& p = polled[0];
  if (p.revents == 0) return 0;
  if (p.revents & POLLIN) {
    ssize_t n = ::read(fd_, buffer, static_cast<size_t>(capacity));
    if (n > 0) return static_cast<int>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    return -1;
  }
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
}

bool TerminalIo::size(int& columns, int& rows) const {
  struct winsize ws = {};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

TerminalIo& shared_terminal_io() {
  static TerminalIo* io = new TerminalIo;  // never destroyed: signal handlers may use it at exit
  return *io;
}

}  // namespace pc
