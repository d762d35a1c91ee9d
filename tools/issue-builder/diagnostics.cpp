/*
 * Joins place and message into one string, leaving out the line number when it is zero or
 * negative.
 */
#include "tools/issue-builder/diagnostics.h"

namespace builder {

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  std::string text = diagnostic.place.file;
  if (diagnostic.place.line > 0) {
    text.append(":");
    text.append(std::to_string(diagnostic.place.line));
  }
  text.append(diagnostic.warning ? ": warning: " : ": ");
  text.append(diagnostic.message);
  return text;
}

}  // namespace builder
