// Helpers for the issue builder's tests: build an issue from source text
// held in the test, and look at the messages and the image.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/issue_source.h"
#include "viewer/core/issue_data.h"
#include "viewer/support/short_string.h"

namespace builder_test {

struct BuildResult {
  bool ok = false;
  std::vector<uint8_t> image;
  builder::Diagnostics diagnostics;
  builder::IssueSource issue;

  std::string Messages() const {
    std::string all;
    for (const builder::Diagnostic& d : diagnostics) all += builder::FormatDiagnostic(d) + "\n";
    return all;
  }
};

inline BuildResult Build(const std::string& text, const std::string& path = "test.issue") {
  BuildResult r;
  r.ok = builder::ParseIssueSource(path, text, r.issue, r.diagnostics) &&
         builder::BuildImage(r.issue, r.image, r.diagnostics);
  return r;
}

// A source with the header every issue needs, followed by `body`.
inline std::string WithHeader(const std::string& body) { return ".title Test issue\n" + body; }

inline std::string AsString(const ShortString& s) { return std::string(s.Chars, s.Chars + s.Length); }

}  // namespace builder_test
