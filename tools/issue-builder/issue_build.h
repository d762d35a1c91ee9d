// One build of an issue source as vellum-build makes it, for a single run
// and for every save a watch sees: the source read, the image laid out and
// checked, the warnings found, and the outputs written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/issue_source.h"
#include "tools/issue-builder/issue_warnings.h"

namespace builder {

// What is asked of a build of a source.
struct BuildRequest {
  std::string source;
  std::string output;        // -o: a viewer, or a page for a name ending in .html or .htm
  std::string imageOut;      // --image-out
  std::string depfile;       // --depfile
  std::string templatePath;  // --template: the viewer to build on
  std::string pageTemplate;  // --page-template: the page to build on
  bool strict = false;       // --strict: every warning is an error
};

struct BuildResult {
  bool built = false;       // false: `diagnostics` holds the errors, nothing was written
  std::vector<uint8_t> image;
  IssueSource issue;
  Diagnostics diagnostics;  // the errors, or the warnings of a good build
};

// Where the links of an issue are looked for, for the outputs asked for:
// the folder of the viewer written, else of the template viewer; PATH; the
// programs of the page built on (none when no page is to be found).
ProgramPlaces ProgramPlacesFor(const BuildRequest& request);

// Reads and lays out the source; with `strict`, warnings fail it as errors.
BuildResult BuildSource(const BuildRequest& request, const ProgramPlaces& places);

// Writes what the request asks for of a good build: the image, the viewer or
// the page, the depfile. False with the first failure in `error`.
bool WriteOutputs(const BuildRequest& request, const BuildResult& result, std::string& error);

// Writes a viewer (or, for a page name, a page) of `image` to `output`.
bool WriteIssueFile(const BuildRequest& request, const std::vector<uint8_t>& image, const std::vector<uint8_t>& title,
                    const std::string& output, std::string& error);

// The warnings and errors of a build, one line each, as standard error shows them.
void PrintDiagnostics(const Diagnostics& diagnostics);

}  // namespace builder
