#include "tools/issue-builder/diagnostics.h"

namespace builder {

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
  std::string text = diagnostic.place.file;
  if (diagnostic.place.line > 0) text += ":" + std::to_string(diagnostic.place.line);
  return text + ": " + diagnostic.message;
}

}  // namespace builder
