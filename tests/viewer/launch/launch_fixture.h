// A viewer with the launch units started and the swap hooks bound to a
// recorder instead of the engine, so a test sees exactly which program the
// front end would run and answers for it.
#pragma once

#include <string>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/host/headless/headless_host.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/main_loop.h"
#include "viewer/launch/program_exec.h"
#include "viewer/swap/swap_engine.h"

namespace launch_test {

// What the hooks saw; reset by every fixture.
struct HookRecord {
  int Inits = 0, Execs = 0, Dones = 0;
  std::string SwapPath, Program, CommandLine;
  uint16_t Answer = 0;       // what SwapExec returns
  int RowsLeftByChild = 0;   // a child that leaves another row count
};
inline HookRecord Record;

template <int C>
inline std::string Text(const FixedString<C>& s) { return std::string(reinterpret_cast<const char*>(s.Chars), s.Length); }

inline bool RecordInit(uint8_t*, const ShortString& path) {
  ++Record.Inits;
  Record.SwapPath = Text(path);
  return true;
}
inline uint16_t RecordExec(const ShortString& path, const ShortString& commandLine) {
  ++Record.Execs;
  Record.Program = Text(path);
  Record.CommandLine = Text(commandLine);
  if (Record.RowsLeftByChild) pc::set_text_rows(Record.RowsLeftByChild);
  return Record.Answer;
}
inline void RecordDone() { ++Record.Dones; }

inline pc::Settings LaunchMachine(const test_support::TempDir& swapDir, int rows = 25,
                                  const std::string& snapshot = "") {
  pc::Settings s = core_test::Machine(pc::Adapter::Vga, rows);
  s.swap_dir = swapDir.path();
  s.snapshot = snapshot;
  return s;
}

// A snapshot file (pc/text/text_snapshot.h) split into its character rows
// and attribute rows, 1-based.
struct Snapshot {
  std::vector<std::string> Rows, Attrs;
  explicit Snapshot(const std::string& path) {
    std::string all = test_support::read_file(path);
    std::vector<std::string>* into = &Rows;
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      std::string line = all.substr(start, end - start);
      start = end + 1;
      if (line.empty() && into == &Rows) {
        into = &Attrs;
        continue;
      }
      into->push_back(line);
    }
  }
  // Row text without trailing blanks.
  std::string Row(int row) const {
    std::string r = row >= 1 && row <= static_cast<int>(Rows.size()) ? Rows[row - 1] : std::string();
    return r.erase(r.find_last_not_of(' ') + 1);
  }
  // The attribute of a cell as two hex digits.
  std::string Attr(int column, int row) const {
    if (row < 1 || row > static_cast<int>(Attrs.size())) return "";
    return Attrs[row - 1].substr(static_cast<size_t>(column - 1) * 2, 2);
  }
};

class LaunchViewer {
 public:
  explicit LaunchViewer(const std::string& source, int rows = 25, const std::string& snapshot = "")
      : viewer_(source, LaunchMachine(swapDir_, rows, snapshot)) {
    Record = HookRecord();
    ProgramExecStartUp();
    SwapEngineStartUp();
    ProgramExec->SwapInit = RecordInit;
    ProgramExec->SwapExec = RecordExec;
    ProgramExec->SwapDone = RecordDone;
    StartUp();
  }

  void Keys(const std::string& script) { viewer_.Keys(script); }
  size_t KeysLeft() const { return pc::headless_host()->keys_left(); }
  const test_support::TempDir& SwapDir() const { return swapDir_; }

 private:
  test_support::TempDir swapDir_;
  core_test::ViewerMachine viewer_;
};

}  // namespace launch_test
