#include "viewer/core/issue_loading.h"

#include <cstring>

#include "pc/dos/memory_block.h"
#include "viewer/core/viewer_issue.h"

bool LoadIssueImage(const uint8_t* image) {
  // The issue a viewer carries comes in from its file as it is read.
  void* copy = pc::dos::heap_copy_of_program_bytes(image, sizeof(IssueImage));
  if (!copy) return false;
  BindIssue(*static_cast<IssueImage*>(copy));
  return true;
}
