/*
 * Decodes UTF-8 strictly into code points and converts between them, code page 437 bytes and
 * printable text for messages. Plain text is decoded whole before its first character is looked up
 * in the code page, so malformed input and a character without a CP437 form give different errors.
 * The functions keep no state between calls.
 */
#include "tools/issue-builder/utf8_text.h"

#include <cstdio>

#include "pc/text/cp437.h"

namespace builder {

namespace {

int SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // A continuation byte or F8h and above cannot begin a sequence; 0 makes the decoder refuse it.
  return 0;
}

// Indexed by sequence length; a smaller value is an overlong form: C0h 80h decodes to 0, below
// 80h, and is refused.
constexpr uint32_t kSmallestOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

bool DecodeUtf8(std::string_view text, std::vector<uint32_t>& codepoints) {
  codepoints.clear();
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = static_cast<uint8_t>(text[i]);
    int length = SequenceLength(lead);
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the lead byte's payload bits: for length 3 the mask is 0Fh, so E2h gives 2.
    uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      uint8_t next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < kSmallestOfLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    codepoints.push_back(cp);
    i += length;
  }
  return true;
}

std::string EncodeUtf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string DescribeCodepoint(uint32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  std::string text = code;
  if (cp >= 0x20 && cp != 0x7F) text += " '" + EncodeUtf8(cp) + "'";
  return text;
}

bool PlainTextToCp437(std::string_view text, std::vector<uint8_t>& bytes, std::string& error) {
  std::vector<uint32_t> codepoints;
  if (!DecodeUtf8(text, codepoints)) {
    error = "the text is not valid UTF-8";
    return false;
  }
  // Cleared only once decoding succeeds: malformed text leaves the old bytes, an unmappable
  // character leaves those converted before it.
  bytes.clear();
  for (uint32_t cp : codepoints) {
    uint8_t b;
    if (!pc::unicode_to_cp437(cp, b)) {
      error = "the character " + DescribeCodepoint(cp) + " has no code page 437 form";
      return false;
    }
    bytes.push_back(b);
  }
  return true;
}

std::string Cp437ToUtf8(const uint8_t* bytes, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += pc::cp437_utf8(bytes[i]);
  return out;
}

std::string HexByte(uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", b);
  return text;
}

}  // namespace builder
