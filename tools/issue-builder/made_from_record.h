// The folder a viewer was made from. A viewer carries a record of it behind
// a marker of its own (pc/dos/program_search): a viewer written into
// another folder than its template's records the template's folder, so
// that it finds the example programs and modules that came with the
// template (beside it, or in its private folder) wherever it is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builder {

constexpr int kMadeFromMarkerSize = 16;
constexpr int kMadeFromFolderSize = 4096;  // with the path's NUL

// The folder a viewer's file records ("" when none, or no record).
std::string RecordedMadeFrom(const std::vector<uint8_t>& file);

// The folder RecordMadeFrom records for `file`, the template at
// `templatePath`, written to `outputPath` ("" for none).
std::string MadeFromFor(const std::vector<uint8_t>& file, const std::string& templatePath, const std::string& outputPath);

// Fills the record of `file`, the template at `templatePath` about to be
// written to `outputPath`: the folder the template records, else the
// template's own folder; nothing when that is the output's own folder (a
// viewer written beside its template finds the same programs itself) or
// the path does not fit. A file with no record, or more than one, is left
// as it is.
void RecordMadeFrom(std::vector<uint8_t>& file, const std::string& templatePath, const std::string& outputPath);

}  // namespace builder
