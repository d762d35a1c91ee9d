// A viewer on a fresh headless machine, for one test: the support units and
// the viewer unit started, and an issue built from source text by the issue
// builder copied into the memory block. Screens are compared with golden
// text snapshots under golden/ (VELLUM_UPDATE_GOLDEN=1 rewrites them for a
// human to review in the diff).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc/host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/keyboard/key_names.h"
#include "pc/text/text_snapshot.h"
#include "pc/text/text_video.h"
#include "tests/support/machine_guard.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/viewer_issue.h"
#include "viewer/core/viewer_state.h"
#include "viewer/launch/program_exec.h"
#include "viewer/output/output_startup.h"
#include "viewer/support/keyboard.h"
#include "viewer/support/start_up.h"

namespace core_test {

inline pc::Settings Machine(pc::Adapter adapter = pc::Adapter::Vga, int rows = 25) {
  pc::Settings s;
  s.adapter = adapter;
  s.rows = rows;
  return s;
}

// The issue image for an issue source text.
inline std::vector<uint8_t> BuildIssue(const std::string& source) {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!builder::ParseIssueSource("fixture.issue", source, issue, diagnostics) ||
      !builder::BuildImage(issue, image, diagnostics)) {
    std::string all;
    for (const builder::Diagnostic& d : diagnostics) all += builder::FormatDiagnostic(d) + "\n";
    ADD_FAILURE() << "the fixture issue does not build:\n" << all;
    image.assign(sizeof(IssueImage), 0);
  }
  return image;
}

// Source text of an issue: header directives, then the body.
struct IssueText {
  std::string Header = ".title Fixture issue\n.margin 8\n.colours 0\n.menu-style 1\n.output both\n";
  std::string Body;

  IssueText& Line(const std::string& text) {
    Body += text + "\n";
    return *this;
  }
  IssueText& Section(const std::string& title) { return Line(".section " + title); }
  // `count` numbered lines "<prefix> <n>".
  IssueText& Numbered(int count, const std::string& prefix = "Line") {
    for (int i = 1; i <= count; ++i) Line(prefix + " " + std::to_string(i));
    return *this;
  }
  std::string Source() const { return Header + Body; }
};

// An issue of `sections` sections titled "Section k" (with a short extra
// word on every third, so the titles differ in width), each `lines` long.
inline IssueText SectionedIssue(int sections, int lines) {
  IssueText t;
  for (int k = 1; k <= sections; ++k) {
    t.Section("Section " + std::to_string(k) + (k % 3 == 0 ? " notes" : ""));
    t.Numbered(lines, "Text of section " + std::to_string(k) + ", line");
  }
  return t;
}

class ViewerMachine {
 public:
  explicit ViewerMachine(const std::string& source, pc::Settings settings = Machine(),
                         std::vector<std::string> arguments = {})
      : guard_(settings), image_(BuildIssue(source)) {
    // The program entry's order; the swap engine is left out, its clean-up
    // would outlive the test's machine on the exit chain.
    OutputStartUp();
    SupportUnitsStartUp();
    std::vector<char*> argv{const_cast<char*>("vellum")};
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    ViewerUnitStartUp(static_cast<int>(argv.size()) - 1, argv.data());
    EXPECT_TRUE(LoadIssueImage(image_.data()));
    ProgramExecStartUp();
  }

  // Scripted keys for the next waits (headless key names).
  void Keys(const std::string& script) {
    std::string error;
    EXPECT_TRUE(pc::headless_host()->add_keys(script, &error)) << error;
  }

 private:
  pc::MachineGuard guard_;
  std::vector<uint8_t> image_;
};

// The headless host, noting whether any screen it was shown had `Text` on
// it: for windows that are gone again by the end.
class TextSpotter : public pc::HeadlessHost {
 public:
  explicit TextSpotter(std::string text) : Text(std::move(text)) {}
  void present(const pc::Picture& picture) override {
    pc::HeadlessHost::present(picture);
    for (int row = 1; row <= picture.text.rows; ++row)
      if (pc::row_text(picture.text.cells, row).find(Text) != std::string::npos) Seen = true;
  }
  std::string Text;
  bool Seen = false;
};

// Puts a TextSpotter in the place of the current machine's host (keys are
// added to it from now on) and returns it.
inline TextSpotter& SpotText(const std::string& text) {
  auto* host = new TextSpotter(text);
  pc::machine().install_host(std::unique_ptr<pc::Host>(host));
  return *host;
}

inline uint8_t CharAt(int column, int row) { return pc::text_cells()[((row - 1) * 80 + column - 1) * 2]; }
inline uint8_t AttrAt(int column, int row) { return pc::text_cells()[((row - 1) * 80 + column - 1) * 2 + 1]; }

// One key through the main loop's handling, as WaitKey would give it.
inline bool Press(const char* name) {
  pc::PcKey key;
  EXPECT_TRUE(pc::key_from_name(name, key)) << name;
  return key.ch ? HandleKey(key.ch, false) : HandleKey(key.scan, true);
}

inline std::string GoldenPath(const std::string& name) {
  std::string here = __FILE__;
  return here.substr(0, here.rfind('/')) + "/golden/" + name + ".txt";
}

// The whole text screen against golden/<name>.txt.
inline void ExpectScreen(const std::string& name) {
  std::string actual = pc::text_snapshot();
  std::string path = GoldenPath(name);
  const char* update = std::getenv("VELLUM_UPDATE_GOLDEN");
  if (update && *update == '1') {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden file " << path << " (run with VELLUM_UPDATE_GOLDEN=1 and review it)";
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(expected.str(), actual) << "screen differs from " << path;
}

}  // namespace core_test
