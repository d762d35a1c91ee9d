// The issue slot of a viewer executable: a 16-byte marker followed by the
// image of the three issue blocks. Making a viewer for an issue is copying
// the template executable with its slot's image replaced.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/file_io.h"

namespace builder {

constexpr int kSlotMarkerSize = 16;

// A viewer is a few megabytes; 256 MiB leaves room for any build of it
// (debugging information, sanitizers) and still refuses a file named by
// mistake before it is read.
constexpr SizeLimit kViewerFileLimit{uint64_t{256} << 20, false, "a viewer is at most 268435456 bytes (256 MiB)"};

// The marker, computed so that this program's own file does not contain it.
std::array<uint8_t, kSlotMarkerSize> SlotMarker();

// Offsets of every occurrence of the marker in `file`.
std::vector<size_t> FindSlotMarkers(const std::vector<uint8_t>& file);

// The offset of the image in a viewer file: exactly one marker must occur,
// followed by a whole image. `name` is used in the message.
bool LocateSlotImage(const std::vector<uint8_t>& file, const std::string& name, size_t& imageOffset,
                     std::string& error);

// Copies `templatePath` to `outputPath` with `image` in its slot, keeping the
// template's permission bits, and records the folder it was made from when
// that is another (made_from_record.h). Nothing is written on error.
bool WriteViewer(const std::string& templatePath, const std::vector<uint8_t>& image,
                 const std::string& outputPath, std::string& error);

// The image that the viewer at `viewerPath` carries.
bool ReadViewerImage(const std::string& viewerPath, std::vector<uint8_t>& image, std::string& error);

// Where the template viewer is: `explicitPath` when given, else the
// environment's VELLUM_TEMPLATE, else `vellum` beside this program.
std::string FindTemplateViewer(const std::string& explicitPath);

// The same, false with a message when there is no file there: where it
// looked and how to point it at a viewer.
bool LocateTemplateViewer(const std::string& explicitPath, std::string& path, std::string& error);

}  // namespace builder
