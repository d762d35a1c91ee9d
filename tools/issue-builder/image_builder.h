// Lays an issue out as the three blocks the viewer carries: every line in
// its stored form, the first text block filled with as many whole lines as
// fit and the rest in the second, the index block with its tables, unused
// bytes filled, and the result checked as the viewer will read it.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/issue_source.h"

namespace builder {

// Writes kIssueImageSize bytes to `image`. False, with every problem named
// by its source line in `diagnostics`, when the issue cannot be built.
bool BuildImage(const IssueSource& issue, std::vector<uint8_t>& image, Diagnostics& diagnostics);

// The problems of the text lines themselves (an unclosed link marker, a
// line too long) for a source already refused for others, so that one run
// reports them all. Lines with a problem of their own are not looked at.
void ReportLineProblems(const IssueSource& issue, Diagnostics& diagnostics);

}  // namespace builder
