// Messages of the issue builder. Each names the file and, where there is
// one, the line it is about, in the form editors and build logs understand.
#pragma once

#include <string>
#include <vector>

namespace builder {

struct SourcePlace {
  std::string file;
  int line = 0;  // 0: the file as a whole
};

struct Diagnostic {
  SourcePlace place;
  std::string message;
  bool warning = false;  // the issue still builds; --strict makes it an error
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line: message", or "file: message" for the file as a whole; a
// warning says so after the place ("file:line: warning: message").
std::string FormatDiagnostic(const Diagnostic& diagnostic);

inline void Report(Diagnostics& out, const SourcePlace& place, std::string message) {
  out.push_back({place, std::move(message), false});
}

inline void Warn(Diagnostics& out, const SourcePlace& place, std::string message) {
  out.push_back({place, std::move(message), true});
}

}  // namespace builder
