// What builds but reads badly: the checks an author can act on, each a
// warning at the source line it is about. The issue is read from the image
// the builder made, with the viewer's own decoding, so a line is measured
// as the screen shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/issue_source.h"

namespace builder {

// Where the issue's program links will be looked for: the viewer's
// companion folders (pc::dos::companion_folders), then PATH.
struct ProgramPlaces {
  std::string viewerDirectory;        // the folder of the viewer that shows the issue
  std::string path;                   // PATH, as the viewer will search it
  std::vector<std::string> carried;   // the programs the web page carries
  std::string madeFrom;               // the folder the viewer was made from, when it records one
};

// The warnings of an issue built into `image` (kIssueImageSize bytes):
// the issue's own (a file included twice), then, in the order of the
// lines, a text line wider than the screen after the margin (listings and
// .runs lines scroll sideways on purpose), a program link to a program the
// page does not carry and the viewer will not find, and a section with no
// line that shows anything.
Diagnostics IssueWarnings(const IssueSource& issue, const uint8_t* image, const ProgramPlaces& places);

}  // namespace builder
