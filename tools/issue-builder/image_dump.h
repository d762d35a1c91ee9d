// An issue image as readable text: comment lines describing the blocks and
// tables, then the header, menu, info lines, sections and every line in the
// source format, so that the dump of a valid image builds the same issue.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/core/issue_data.h"

namespace builder {

// `image` holds kIssueImageSize bytes. Damaged tables are shown as far as
// they can be read; nothing outside the image is touched.
std::string DumpImage(const uint8_t* image);

// Line n of `issue` in the source format.
std::string LineAsSource(const IssueBlocks& issue, int n);

}  // namespace builder
