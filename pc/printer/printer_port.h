// LPT1, the first parallel port, on a Linux machine. VELLUM_PRINTER names
// what it is: a printer device (/dev/usb/lp0, /dev/lp0), any file, or
// "|command" whose standard input takes the bytes (for example
// "|lp -d QUEUE -o raw"). Without the setting it is the first printer device
// that opens, else the print queue of LPDEST or PRINTER through "lp -o raw",
// else there is no printer. Bytes go out raw, unchanged.
//
// A printer that stops taking bytes never hangs the program: writes are
// non-blocking and give up after a bound without progress (the channel then
// counts as stalled, and further writes fail at once until it drains). The
// end of a job waits at most kCommandFinishMs for a command to take it; one
// still busy then is left to finish on its own and reaped when it ends.
// The waits look at the user's cancel check between short slices.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/regs.h"

namespace pc {

// BIOS printer status bits (AH of interrupt 17h).
constexpr uint8_t kLptNotBusy = 0x80;
constexpr uint8_t kLptAck = 0x40;
constexpr uint8_t kLptOutOfPaper = 0x20;
constexpr uint8_t kLptSelected = 0x10;
constexpr uint8_t kLptIoError = 0x08;
constexpr uint8_t kLptTimeOut = 0x01;

// What a channel answers with no status of its own (a file, a pipe).
constexpr uint8_t kLptReadyStatus = kLptNotBusy | kLptSelected;
// What a missing or unopenable printer answers.
constexpr uint8_t kLptAbsentStatus = kLptIoError | kLptTimeOut;
// A printer that has stopped taking bytes: busy, selected.
constexpr uint8_t kLptStalledStatus = kLptSelected;

// The kernel's printer status (the port's status register as LPGETSTATUS
// gives it) as the BIOS reports it: ack and error are active low on the
// port and active high in the BIOS byte.
constexpr uint8_t bios_printer_status(uint8_t kernel_status) {
  return static_cast<uint8_t>((kernel_status ^ 0x48) & 0xF8);
}

enum class PrinterKind : uint8_t { None, Path, Command };

// How long the end of a job waits for the command to take the job.
constexpr int kCommandFinishMs = 2000;

// What the waits of the channel (a printer not taking bytes, a command
// finishing its job) look at between their slices: true when the user has
// cancelled the job. The wait then ends at once, and the job's further
// bytes are dropped until printer_end_job.
using PrinterCancelCheck = bool (*)();

struct PrinterState {
  PrinterKind kind = PrinterKind::None;
  bool automatic = false;   // chosen without a setting: looked for again while absent
  std::string target;       // the path, or the command text
  int fd = -1;              // the device or file, or the command's input
  uint64_t handed_bytes = 0;  // a file's bytes before this job: there before, or earlier jobs'
  pid_t child = -1;         // the command of the current job
  pid_t left_running = -1;  // the last command left to finish on its own
  bool stalled = false;     // the last write gave up waiting
  bool cancelled = false;   // the user cancelled the job during a wait
  int stall_limit_ms = 10000;  // how long a write waits without progress

  PrinterState() = default;
  PrinterState(const PrinterState&) = delete;
  PrinterState& operator=(const PrinterState&) = delete;
  ~PrinterState();
};

// LPT1 as the machine has it: what the setting names, and the channel
// opened from it.
struct PrinterPortState {
  std::string setting;        // VELLUM_PRINTER
  bool setting_given = false;  // VELLUM_PRINTER given at all
  std::unique_ptr<PrinterState> channel;
  PrinterCancelCheck cancel_check = nullptr;
};

// The machine lends the port its state.
void bind_printer_port(PrinterPortState* state);

// Start-up: LPT1 as the settings say. A device or file is opened now (and
// again later if that fails); a command is started at the first byte of each
// job. Safe to call again: the old channel is closed first.
void open_lpt1();

// Interrupt 17h for port DX = 0: AH = 0 prints AL, 1 initialises, 2 reads
// the status; the status comes back in AH. Other ports have no printer.
void int17(Regs& r);

// The BIOS status byte of LPT1.
uint8_t printer_status();

// Sends the bytes as they are; false when not all of them went out.
bool printer_write(const uint8_t* bytes, size_t count);

// The end of a print job: a command's input is closed so that it passes the
// job on (the next byte starts it again), and the command gets up to
// kCommandFinishMs to end, unless the job was cancelled or the cancel check
// says so meanwhile; a command still running then finishes on its own. A
// stalled or cancelled channel gets a new try.
void printer_end_job();

// The check the channel's waits look at (none: they end only at their bounds).
void set_printer_cancel_check(PrinterCancelCheck check);

// The wait status of a print command that failed (a non-zero exit status or
// a signal) and has not been told yet, oldest first: one found at the end of
// its job, or one left running that failed later. False when there is none.
bool take_printer_failure(int& wait_status);

// Closes the channel (also run by the exit chain of a booted program).
void close_lpt1();

// The channel of the current machine: what it is, for messages and tests.
PrinterState& printer_state();

// True when `program` names an executable file, directly (with a "/") or
// through PATH.
bool program_exists(const std::string& program);

}  // namespace pc
