/*
 * Makes the web page of an issue by replacing text in a template page, and reads the image back
 * out of such a page. LocatePageSlot is the common step: it turns the page's text into offsets,
 * which WritePage uses to splice in new base64 and ReadPageImage to decode what is there. The
 * offsets hold only for the text they were found in, so the order of replacements matters.
 * LocatePageTemplate finds the template's path beforehand and does not open the page.
 */
#include "tools/issue-builder/page_slot.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "pc/dos/program_search.h"
#include "tools/issue-builder/utf8_text.h"
#include "viewer/core/issue_data.h"

namespace builder {

namespace {

// Ends before the tag's closing bracket, so that further attributes such as data-programs may
// follow. The page must have this text character for character, attribute order included.
constexpr const char* kSlotOpen = "<script type=\"application/octet-stream\" id=\"vellum-issue\"";
constexpr const char* kSlotClose = "</script>";
constexpr const char* kProgramsAttribute = "data-programs=\"";
constexpr const char* kTitleOpen = "<title>";
constexpr const char* kTitleClose = "</title>";
// A letter's position is its six-bit value, so both encoding and Base64Value depend on this order.
constexpr const char* kBase64Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A run of blanks separates words just as one does, and blanks at the ends give no empty words.
std::vector<std::string> SplitBlanks(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The title as HTML text: its glyphs in UTF-8, the characters that mean
// something in HTML written as references.
std::string HtmlText(const std::vector<uint8_t>& cp437) {
  // Going byte by byte is sound in UTF-8: the bytes of a longer character are all 80h or above, so
  // none is taken for one of the three characters replaced here.
  std::string utf8 = Cp437ToUtf8(cp437.data(), cp437.size()), out;
  for (char c : utf8) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// The test for NUL is needed because strchr also finds the string's end: a NUL in the text would
// otherwise come back as 64.
int Base64Value(char c) {
  const char* at = c ? std::strchr(kBase64Letters, c) : nullptr;
  return at ? static_cast<int>(at - kBase64Letters) : -1;
}

struct PageCandidate {
  std::string path;
  const char* what;
};

}  // namespace

// Suffixes must be passed in lower case, as only the path's characters are lowered. Something must
// stand before the suffix in the last part of the path, so ".html" and "out/.html" are not page
// names, while "a.HTM" is.
bool IsPageName(const std::string& path) {
  auto endsWith = [&](const char* suffix) {
    size_t n = std::strlen(suffix);
    if (path.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != suffix[i]) return false;
    return path[path.size() - n - 1] != '/';
  };
  return endsWith(".html") || endsWith(".htm");
}

bool LocatePageSlot(const std::string& page, const std::string& name, PageSlot& slot, std::string& error) {
  size_t open = page.find(kSlotOpen);
  if (open == std::string::npos) {
    error = name + ": no issue slot found; this is not a vellum page";
    return false;
  }
  if (page.find(kSlotOpen, open + 1) != std::string::npos) {
    error = name + ": the issue slot occurs more than once; refusing to guess which is the slot";
    return false;
  }
  // Base64 has no "<", so the first closing tag after the opening one is the slot's own.
  size_t tagEnd = page.find('>', open);
  size_t close = tagEnd == std::string::npos ? std::string::npos : page.find(kSlotClose, tagEnd);
  if (close == std::string::npos) {
    error = name + ": the issue slot is not closed";
    return false;
  }
  slot.contentBegin = tagEnd + 1;
  slot.contentEnd = close;
  slot.programs.clear();
  // The attribute is looked for inside this one tag, so the same words elsewhere in the page are
  // not taken. A tag without it leaves the list of programs empty and is no error.
  std::string tag = page.substr(open, tagEnd - open);
  size_t attribute = tag.find(kProgramsAttribute);
  if (attribute != std::string::npos) {
    size_t from = attribute + std::strlen(kProgramsAttribute);
    size_t to = tag.find('"', from);
    if (to != std::string::npos) slot.programs = SplitBlanks(tag.substr(from, to - from));
  }
  return true;
}

bool WritePage(const std::string& templatePath, const std::vector<uint8_t>& image, const std::vector<uint8_t>& title,
               const std::string& outputPath, std::string& error) {
  if (image.size() != static_cast<size_t>(kIssueImageSize)) {
    error = "an issue image must be " + std::to_string(kIssueImageSize) + " bytes";
    return false;
  }
  std::string page;
  PageSlot slot;
  if (!ReadTextFile(templatePath, kPageFileLimit, page, error) || !LocatePageSlot(page, templatePath, slot, error))
    return false;
  // Everything outside the slot is copied unchanged, including both tags, so the result can itself
  // serve as a template.
  std::string written = page.substr(0, slot.contentBegin) + EncodeBase64(image.data(), image.size()) +
                        page.substr(slot.contentEnd);
  // The title is replaced after the slot, because a title of another length would shift the slot's
  // offsets. Text before contentBegin is the same in both strings, so that offset can still be
  // compared here, and a title element after it is left alone.
  size_t titleOpen = written.find(kTitleOpen);
  size_t titleClose = titleOpen == std::string::npos ? std::string::npos : written.find(kTitleClose, titleOpen);
  if (titleClose != std::string::npos && titleOpen < slot.contentBegin) {
    size_t from = titleOpen + std::strlen(kTitleOpen);
    written.replace(from, titleClose - from, HtmlText(title));
  }
  return WriteOutputFile(outputPath, reinterpret_cast<const uint8_t*>(written.data()), written.size(), 0644, error);
}

bool ReadPageImage(const std::string& pagePath, std::vector<uint8_t>& image, std::string& error) {
  std::string page;
  PageSlot slot;
  if (!ReadTextFile(pagePath, kPageFileLimit, page, error) || !LocatePageSlot(page, pagePath, slot, error))
    return false;
  // Only a slot with no characters at all counts as carrying no issue. Blanks alone decode to 0
  // bytes and get the size message below.
  if (slot.contentBegin == slot.contentEnd) {
    error = pagePath + ": the page carries no issue yet";
    return false;
  }
  if (!DecodeBase64(page, slot.contentBegin, slot.contentEnd, image) ||
      image.size() != static_cast<size_t>(kIssueImageSize)) {
    error = pagePath + ": the issue slot does not hold an issue image";
    return false;
  }
  return true;
}

std::vector<std::string> PageProgramNames(const std::string& pagePath) {
  std::string page, error;
  PageSlot slot;
  if (!ReadTextFile(pagePath, kPageFileLimit, page, error) || !LocatePageSlot(page, pagePath, slot, error)) return {};
  return slot.programs;
}

bool LocatePageTemplate(const std::string& explicitPath, std::string& path, std::string& error) {
  const char* fromEnvironment = std::getenv("VELLUM_PAGE_TEMPLATE");
  // A path the user names is final: when it does not exist this fails, rather than quietly
  // building on some other page. An empty environment variable counts as not set.
  if (!explicitPath.empty() || (fromEnvironment && *fromEnvironment)) {
    path = !explicitPath.empty() ? explicitPath : fromEnvironment;
    if (::access(path.c_str(), F_OK) == 0) return true;
    error = "no page to build on: " + path + " (" +
            (!explicitPath.empty() ? "given with --page-template" : "named by VELLUM_PAGE_TEMPLATE") +
            ") does not exist";
    return false;
  }
  // The folder above the one vellum-build stands in (bin/ of a prefix, or of the build tree).
  std::string above = DirectoryOf(pc::dos::own_directory());
  // Keeps the paths below from starting with two slashes when the programs stand in a folder
  // directly under the root.
  if (above == "/") above.clear();
  const PageCandidate candidates[] = {
      {above + "/share/vellum/vellum.html", "installed with the programs"},
      {above + "/web/vellum.html", "built by make web"},
  };
  std::string looked;
  // The first page that exists wins. The paths tried are gathered on the way, so the message can
  // say where it looked.
  for (const PageCandidate& c : candidates) {
    if (::access(c.path.c_str(), F_OK) == 0) {
      path = c.path;
      return true;
    }
    looked += (looked.empty() ? "" : " nor ") + c.path + " (" + c.what + ")";
  }
  error = "no page to build on: there is no " + looked +
          "; run `make web` in the source tree, or name a page with --page-template FILE or VELLUM_PAGE_TEMPLATE=FILE";
  return false;
}

std::string EncodeBase64(const uint8_t* bytes, size_t count) {
  std::string out;
  // Four letters for every three bytes begun: an image of 165984 bytes takes 221312 letters and
  // needs no padding.
  out.reserve((count + 2) / 3 * 4);
  for (size_t i = 0; i < count; i += 3) {
    // Three bytes make 24 bits, cut into four letters, with missing bytes counted as zero. The
    // single byte 4Dh gives the values 19 and 16 and two pads: "TQ==".
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < count) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < count) group |= bytes[i + 2];
    out += kBase64Letters[(group >> 18) & 63];
    out += kBase64Letters[(group >> 12) & 63];
    out += i + 1 < count ? kBase64Letters[(group >> 6) & 63] : '=';
    out += i + 2 < count ? kBase64Letters[group & 63] : '=';
  }
  return out;
}

// Blanks and line ends are skipped, so wrapped text decodes too. On false, `bytes` may hold what
// was decoded up to that point.
bool DecodeBase64(const std::string& text, size_t begin, size_t end, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint32_t group = 0;
  int letters = 0, padding = 0;
  for (size_t i = begin; i < end; ++i) {
    char c = text[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      // A pad shifts in six zero bits, so the bytes stand where they would in a full group. "TQ=="
      // becomes 4D0000h, and two pads leave only the 4Dh to be stored.
      group <<= 6;
    } else {
      int value = Base64Value(c);
      if (value < 0 || padding > 0) return false;
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    // `letters` counts the pads as well, so a group is complete at every fourth character of
    // either kind.
    if (++letters % 4 == 0) {
      bytes.push_back(static_cast<uint8_t>(group >> 16));
      if (padding < 2) bytes.push_back(static_cast<uint8_t>(group >> 8));
      if (padding < 1) bytes.push_back(static_cast<uint8_t>(group));
      group = 0;
    }
  }
  return letters % 4 == 0 && padding <= 2;
}

}  // namespace builder
