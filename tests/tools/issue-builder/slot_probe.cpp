// A stand-in viewer for the tests: it carries the issue slot and prints
// whether an issue is in it and a digest of the image it holds.
#include <cinttypes>
#include <cstdio>

#include "viewer/core/issue_data.h"
#include "viewer/issue/embedded_issue.h"

int main() {
  const uint8_t* image = EmbeddedIssueImage();
  uint64_t digest = 14695981039346656037ull;  // FNV-1a
  for (int i = 0; i < kIssueImageSize; ++i) digest = (digest ^ image[i]) * 1099511628211ull;
  std::printf("present=%d digest=%016" PRIx64 "\n", EmbeddedIssuePresent() ? 1 : 0, digest);
  return 0;
}
