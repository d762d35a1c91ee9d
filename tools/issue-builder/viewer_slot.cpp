/*
 * Finds the issue slot in a viewer executable and replaces or reads the image held there. Writing
 * and reading both load the whole file and pass the same location check, which demands a single
 * marker with a full image behind it. Writing changes the copy in memory and puts it out last.
 * Choosing the template is separate: an explicit path, then the environment, then this program's
 * own folder.
 */
#include "tools/issue-builder/viewer_slot.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/made_from_record.h"
#include "viewer/core/issue_data.h"

namespace builder {

namespace {

// The marker with every byte inverted.
constexpr uint8_t kInvertedMarker[kSlotMarkerSize] = {0xA9, 0xB3, 0xB2, 0xD2, 0xB6, 0xAC, 0xAC, 0xAA,
                                                      0xBA, 0x73, 0xC0, 0x5E, 0xA1, 0xF8, 0x2D, 0x94};

}  // namespace

std::array<uint8_t, kSlotMarkerSize> SlotMarker() {
  std::array<uint8_t, kSlotMarkerSize> marker;
  // The complement is computed as an int; the cast keeps its low eight bits.
  for (int i = 0; i < kSlotMarkerSize; ++i) marker[i] = static_cast<uint8_t>(~kInvertedMarker[i]);
  return marker;
}

std::vector<size_t> FindSlotMarkers(const std::vector<uint8_t>& file) {
  std::array<uint8_t, kSlotMarkerSize> marker = SlotMarker();
  return FindMarkers(file, marker.data(), marker.size());
}

bool LocateSlotImage(const std::vector<uint8_t>& file, const std::string& name, size_t& imageOffset,
                     std::string& error) {
  std::vector<size_t> found = FindSlotMarkers(file);
  if (found.empty()) {
    error = name + ": no issue slot found; this is not a vellum viewer";
    return false;
  }
  if (found.size() > 1) {
    error = name + ": the issue slot marker occurs " + std::to_string(found.size()) +
            " times; refusing to guess which is the slot";
    return false;
  }
  // The image starts straight after the marker: one found at 4096 puts it at 4112.
  imageOffset = found[0] + kSlotMarkerSize;
  if (imageOffset + kIssueImageSize > file.size()) {
    error = name + ": the issue slot is cut short by the end of the file";
    return false;
  }
  return true;
}

bool WriteViewer(const std::string& templatePath, const std::vector<uint8_t>& image,
                 const std::string& outputPath, std::string& error) {
  if (image.size() != static_cast<size_t>(kIssueImageSize)) {
    error = "an issue image must be " + std::to_string(kIssueImageSize) + " bytes";
    return false;
  }
  // Such an image would give the output two markers, and LocateSlotImage would then refuse to read
  // it back.
  if (!FindSlotMarkers(image).empty()) {
    error = "the issue image contains the issue slot marker, which would make the viewer ambiguous";
    return false;
  }
  std::vector<uint8_t> file;
  mode_t mode;
  size_t imageOffset;
  if (!ReadWholeFile(templatePath, kViewerFileLimit, file, error) || !FileMode(templatePath, mode, error) ||
      !LocateSlotImage(file, templatePath, imageOffset, error))
    return false;
  // The size check above makes this an exact overwrite, so the bytes after the slot stay where
  // they were.
  std::copy(image.begin(), image.end(), file.begin() + static_cast<long>(imageOffset));
  RecordMadeFrom(file, templatePath, outputPath);
  return WriteOutputFile(outputPath, file, mode, error);
}

bool ReadViewerImage(const std::string& viewerPath, std::vector<uint8_t>& image, std::string& error) {
  std::vector<uint8_t> file;
  size_t imageOffset;
  if (!ReadWholeFile(viewerPath, kViewerFileLimit, file, error) || !LocateSlotImage(file, viewerPath, imageOffset, error))
    return false;
  image.assign(file.begin() + static_cast<long>(imageOffset),
               file.begin() + static_cast<long>(imageOffset + kIssueImageSize));
  return true;
}

std::string FindTemplateViewer(const std::string& explicitPath) {
  if (!explicitPath.empty()) return explicitPath;
  const char* fromEnvironment = std::getenv("VELLUM_TEMPLATE");
  // A variable set to nothing counts as unset.
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  char self[PATH_MAX];
  // readlink adds no terminating zero, so one byte is kept free for it.
  ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  // When the link cannot be read the bare name is left, which is resolved against the current
  // folder.
  if (length <= 0) return "vellum";
  self[length] = 0;
  return DirectoryOf(self) + "/vellum";
}

bool LocateTemplateViewer(const std::string& explicitPath, std::string& path, std::string& error) {
  path = FindTemplateViewer(explicitPath);
  if (::access(path.c_str(), F_OK) == 0) return true;
  // Repeats the order of precedence in FindTemplateViewer, so that the message names the source
  // really used; change both together.
  const char* fromEnvironment = std::getenv("VELLUM_TEMPLATE");
  std::string where = !explicitPath.empty()                        ? "given with --template"
                      : (fromEnvironment && *fromEnvironment) ? "named by VELLUM_TEMPLATE"
                                                                   : "looked for beside vellum-build";
  error = "no viewer to build on: " + path + " (" + where +
          ") does not exist; point at one with --template VIEWER or VELLUM_TEMPLATE=VIEWER";
  return false;
}

}  // namespace builder
