// Checks an issue image (index block and both text blocks) against every
// rule the viewer relies on: the left margin at most one screen width,
// counts within their tables, string lengths
// within their capacities, the line table walking the text blocks line by
// line, each line ended inside its block and at most 255 characters long,
// run-length lines well formed, section starts ascending in 1..N, the menu
// and section counts equal, and the padding and fill bytes in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/issue_source.h"

namespace builder {

// What a problem is about, so that the caller can name its own place for it.
enum class ImageSubject { Header, Title, MenuHeader, MenuTitle, Section, InfoLine, Line, TextBlock };

struct ImageProblem {
  ImageSubject subject = ImageSubject::Header;
  int index = 0;  // 1-based: line, section, menu header, info line, text block
  std::string message;
};

// `image` holds kIssueImageSize bytes.
std::vector<ImageProblem> ValidateImage(const uint8_t* image);

// Problems of a raw image file, each naming the image and what in it is wrong.
Diagnostics DescribeImageProblems(const std::vector<ImageProblem>& problems,
                                  const std::string& imagePath, const uint8_t* image);

// Problems of an image built from `issue`, each naming the source line.
Diagnostics DescribeSourceProblems(const std::vector<ImageProblem>& problems,
                                   const IssueSource& issue);

}  // namespace builder
