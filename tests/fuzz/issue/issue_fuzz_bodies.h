// The fuzz bodies for the issue's decoding and the builder. Each takes an
// arbitrary input, runs it through the code and checks what must hold for
// any input; it returns what failed, or null. The libFuzzer targets and the
// random-input tests share them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace issue_fuzz {

// One stored line at the end of an exactly sized text block: the readers
// stay inside the block and their results are consistent.
const char* FuzzLineDecoding(const uint8_t* data, size_t size);

// A valid image with bytes changed: the validator and the dump cope, and
// every image the validator accepts is safe for the viewer to read.
const char* FuzzIssueImage(const uint8_t* data, size_t size);

// Source text: the parser and builder cope, and every issue they build
// dumps to a source that builds the same image again.
const char* FuzzIssueSource(const uint8_t* data, size_t size);

}  // namespace issue_fuzz
