// A stand-in viewer for the tests: it carries the issue slot and prints
// whether an issue is in it and a digest of the image it holds; with
// --made-from, the folder it records having been made from.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "pc/dos/program_search.h"
#include "viewer/core/issue_data.h"
#include "viewer/issue/embedded_issue.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--made-from") == 0) {
    std::printf("%s\n", pc::dos::made_from_folder().c_str());
    return 0;
  }
  const uint8_t* image = EmbeddedIssueImage();
  uint64_t digest = 14695981039346656037ull;  // FNV-1a
  for (int i = 0; i < kIssueImageSize; ++i) digest = (digest ^ image[i]) * 1099511628211ull;
  std::printf("present=%d digest=%016" PRIx64 "\n", EmbeddedIssuePresent() ? 1 : 0, digest);
  return 0;
}
