#include "viewer/core/issue_loading.h"

#include <cstring>

#include "pc/dos/memory_block.h"
#include "viewer/core/viewer_issue.h"

bool LoadIssueImage(const uint8_t* image) {
  void* copy = pc::dos::heap_alloc(sizeof(IssueImage));
  if (!copy) return false;
  std::memcpy(copy, image, sizeof(IssueImage));
  BindIssue(*static_cast<IssueImage*>(copy));
  return true;
}
