// A viewer started on a fresh headless machine with the output units, for
// the search, save and print tests: the screen as the reader sees it at
// every wait is recorded, so that messages that are gone again afterwards
// (waiting for Esc, shown for 1.5 s) can be checked.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "pc/text/text_snapshot.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/viewer_state.h"
#include "viewer/output/output_startup.h"

namespace output_test {

// The headless host, also keeping the bottom row of every picture shown.
class RecordingHost : public pc::HeadlessHost {
 public:
  void present(const pc::Picture& picture) override {
    pc::HeadlessHost::present(picture);
    Note(picture);
  }
  // A terminal shows what the program wrote by the time it looks for keys,
  // however little time has passed: so the rows at every wait count too.
  bool wait_input(int timeout_ms) override {
    Note(pc::current_picture());
    return pc::HeadlessHost::wait_input(timeout_ms);
  }
  void Note(const pc::Picture& picture) {
    std::string row = pc::row_text(picture.text.cells, picture.text.rows);
    if (bottomRows.empty() || bottomRows.back() != row) bottomRows.push_back(row);
  }
  // The rows come without their trailing blanks; so does `text` here.
  bool Showed(std::string text) const {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    for (const std::string& r : bottomRows)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> bottomRows;
};

// Saved text in CP437 with CR LF whatever the locale of the test run; the
// tests of the UTF-8 form ask for it.
inline pc::Settings WithPrinter(const std::string& printer, pc::SaveForm save = pc::SaveForm::Cp437) {
  pc::Settings s = core_test::Machine();
  s.printer = printer;
  s.printer_set = true;
  s.save = save;
  return s;
}

// The viewer after its start-up, showing line 1. Issues with a section
// menu get the Esc that leaves it.
class OutputMachine : public core_test::ViewerMachine {
 public:
  explicit OutputMachine(const std::string& source, pc::Settings settings = WithPrinter("/dev/null"))
      : ViewerMachine(source, settings) {
    host = new RecordingHost();
    pc::machine().install_host(std::unique_ptr<pc::Host>(host));
    OutputStartUp();
    if (MenuEntryCount() >= 2) Keys("Esc");
    StartUp();
  }
  // Types `text` character by character.
  void Type(const std::string& text) {
    std::string script;
    for (char c : text) script += (c == ' ' ? std::string("Space") : std::string(1, c)) + " ";
    Keys(script);
  }
  RecordingHost* host;
};

// A private directory, removed with what is in it.
struct TempDir {
  std::string path;
  TempDir() : path(test_support::make_temp_dir("vout")) {}
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string File(const std::string& name) const { return path + "/" + name; }
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bottom row of the screen as it is now, all 80 columns.
inline std::string BottomRow() {
  std::string row;
  for (int column = 1; column <= 80; ++column) row += static_cast<char>(core_test::CharAt(column, Viewer->ScreenRows));
  return row;
}

inline std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

inline bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace output_test
