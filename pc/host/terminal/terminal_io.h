// The raw terminal under the terminal hosts: the controlling terminal opened
// as /dev/tty (so a program whose standard input is a pipe still reads keys),
// raw mode with the user's modes kept for restoring, buffered output, reads
// with a timeout, and the window size. Any host that draws in the terminal
// (text or graphics) uses the process's one instance, shared_terminal_io().
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

class TerminalIo {
 public:
  TerminalIo() = default;
  ~TerminalIo();
  TerminalIo(const TerminalIo&) = delete;
  TerminalIo& operator=(const TerminalIo&) = delete;

  // Opens /dev/tty, or, when there is none, standard input and output if
  // they are terminals. False when the process has no terminal.
  bool open_controlling();
  // Uses an already open terminal (a pty in benchmarks); not closed here
  // unless `owned`.
  bool open_fd(int fd, bool owned);
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close_tty();

  // Raw mode: no echo, no line editing, no signals from keys (Ctrl-C and
  // Ctrl-Z arrive as keys), no output processing. The modes found at the
  // first call are the ones restore_modes() puts back.
  bool enter_raw();
  // Safe inside a signal handler.
  void restore_modes();
  bool in_raw() const { return raw_; }

  // Output goes to a buffer; flush() sends it. write_now() bypasses the
  // buffer and is safe inside a signal handler.
  void put(const char* bytes, size_t length);
  void put(const char* text);
  void put_char(char c);
  void put_number(int value);
  bool flush();
  void discard_output() { out_length_ = 0; }
  void write_now(const char* bytes, size_t length);
  size_t buffered() const { return out_length_; }
  // Tests: flush() appends to `sink` instead of writing (nullptr: write).
  void capture_output(std::string* sink) { capture_ = sink; }
  // Bytes sent to the terminal since it was opened.
  uint64_t bytes_sent() const { return bytes_sent_; }

  // Reads what is there, waiting up to `timeout_ms` (-1: no limit).
  // Returns the byte count, 0 on timeout or an interrupting signal, -1 when
  // the terminal is gone (hang-up, read error).
  int read_bytes(uint8_t* buffer, int capacity, int timeout_ms);

  // The window size; false when the terminal does not know it.
  bool size(int& columns, int& rows) const;

 private:
  int fd_ = -1;
  bool owned_ = false;
  bool raw_ = false;
  bool have_saved_ = false;
  struct termios saved_ = {};
  static constexpr size_t kOutCapacity = 64 * 1024;
  char out_[kOutCapacity];
  size_t out_length_ = 0;
  uint64_t bytes_sent_ = 0;
  std::string* capture_ = nullptr;
};

// The process's terminal, created on first use (not yet opened).
TerminalIo& shared_terminal_io();

}  // namespace pc
