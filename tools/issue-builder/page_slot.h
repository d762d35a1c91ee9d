// The issue slot of the web page: the page `make web` builds is one HTML
// file whose issue image stands, in base64, in one marked script element,
//   <script type="application/octet-stream" id="vellum-issue" data-programs="frontpic ...">...</script>
// which the page's script puts on the program's disk before the viewer
// starts. Making the page of an issue is copying the page with the slot's
// text replaced (and the document's title made the issue's): the same as
// a viewer is made from the template viewer, with no compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue-builder/file_io.h"

namespace builder {

// A page is about a megabyte; 64 MiB still refuses a file named by mistake
// before it is read.
constexpr SizeLimit kPageFileLimit{uint64_t{64} << 20, false, "a page is at most 67108864 bytes (64 MiB)"};

// Where the slot stands in a page's text.
struct PageSlot {
  size_t contentBegin = 0, contentEnd = 0;  // the base64 text between the tags
  std::vector<std::string> programs;        // the programs the page carries (data-programs)
};

// Finds the one slot in `page`; false with a message naming `name` when
// there is none, more than one, or it is not closed.
bool LocatePageSlot(const std::string& page, const std::string& name, PageSlot& slot, std::string& error);

// Whether an output name is a page: it ends in ".html" or ".htm", in any case.
bool IsPageName(const std::string& path);

// Writes the page of `image` (kIssueImageSize bytes) to `outputPath`:
// `templatePath` with the image in its slot and `title` (code page 437)
// as the document's title. Nothing is written on error.
bool WritePage(const std::string& templatePath, const std::vector<uint8_t>& image, const std::vector<uint8_t>& title,
               const std::string& outputPath, std::string& error);

// The image a page carries.
bool ReadPageImage(const std::string& pagePath, std::vector<uint8_t>& image, std::string& error);

// The programs the page at `pagePath` carries; empty when it cannot be read.
std::vector<std::string> PageProgramNames(const std::string& pagePath);

// Where the page to build on is: `explicitPath` when given, else the
// environment's VELLUM_PAGE_TEMPLATE, else the page installed with the
// programs (`<folder of vellum-build>/../share/vellum/vellum.html`), else
// the page of the build tree (`<folder of vellum-build>/../web/vellum.html`).
// False with one line saying where it looked and how to get a page.
bool LocatePageTemplate(const std::string& explicitPath, std::string& path, std::string& error);

// base64 (RFC 4648, padded), and back; false for text that is not.
std::string EncodeBase64(const uint8_t* bytes, size_t count);
bool DecodeBase64(const std::string& text, size_t begin, size_t end, std::vector<uint8_t>& bytes);

}  // namespace builder
