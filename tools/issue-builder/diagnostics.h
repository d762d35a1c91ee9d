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
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line: message", or "file: message" for the file as a whole.
std::string FormatDiagnostic(const Diagnostic& diagnostic);

inline void Report(Diagnostics& out, const SourcePlace& place, std::string message) {
  out.push_back({place, std::move(message)});
}

}  // namespace builder
