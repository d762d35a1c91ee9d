// The issue the page carries: the image vellum-build wrote into the page's
// issue slot, put on the page's in-memory disk by the page's script before
// the program starts (web/page.js), and read once.
#include <cstdio>

#include "viewer/core/issue_data.h"
#include "viewer/issue/embedded_issue.h"

namespace {

constexpr const char* kIssueImagePath = "/vellum/vellum.img";

alignas(16) uint8_t Image[kIssueImageSize];
bool Loaded = false;

void LoadImage() {
  if (Loaded) return;
  Loaded = true;
  std::FILE* f = std::fopen(kIssueImagePath, "rb");
  if (!f) return;
  if (std::fread(Image, 1, sizeof Image, f) != sizeof Image) Image[kBlockCountOffset] = 0;
  std::fclose(f);
}

}  // namespace

const uint8_t* EmbeddedIssueImage() {
  LoadImage();
  return Image;
}

bool EmbeddedIssuePresent() { return EmbeddedIssueImage()[kBlockCountOffset] == 2; }
