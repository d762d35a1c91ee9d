// What the viewer benchmarks share: an issue built from source text, and the
// viewer's units started over it on the running (headless) machine.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_loading.h"
#include "viewer/core/main_loop.h"
#include "viewer/core/viewer_state.h"
#include "viewer/output/output_startup.h"
#include "viewer/support/start_up.h"

namespace viewer_bench {

// The image of an issue source; a source that does not build ends the run.
inline std::vector<uint8_t> BuildIssueImage(const std::string& source) {
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!builder::ParseIssueSource("bench.issue", source, issue, diagnostics) ||
      !builder::BuildImage(issue, image, diagnostics)) {
    for (const builder::Diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", builder::FormatDiagnostic(d).c_str());
    std::abort();
  }
  return image;
}

// The viewer started over `image` as its start-up does, up to the first screen.
inline void StartViewer(const std::vector<uint8_t>& image) {
  OutputStartUp();
  SupportUnitsStartUp();
  char name[] = "vellum";
  char* argv[] = {name, nullptr};
  ViewerUnitStartUp(1, argv);
  LoadIssueImage(image.data());
  StartUp();
}

}  // namespace viewer_bench
