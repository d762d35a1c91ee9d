// An issue image as readable text: comment lines describing the blocks and
// tables, then the header, menu, info lines, sections and every line in the
// source format, so that the dump of a valid image builds the same issue.
#pragma once

#include <cstdint>
#include <string>

namespace builder {

// `image` holds kIssueImageSize bytes. Damaged tables are shown as far as
// they can be read; nothing outside the image is touched.
std::string DumpImage(const uint8_t* image);

// Line n of the image the viewer currently points at, in the source format.
std::string LineAsSource(int n);

}  // namespace builder
