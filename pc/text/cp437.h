// Code page 437: the PC's character set, as Unicode code points and UTF-8.
// Every one of the 256 codes has a glyph, control codes included (01h is a
// smiling face, not a control character); 00h is shown as a blank.
#pragma once

#include <cstdint>

namespace pc {

// Unicode code point of the glyph of a CP437 byte.
uint32_t cp437_to_unicode(uint8_t code);

// UTF-8 text of the glyph (1 to 3 bytes, NUL-terminated).
const char* cp437_utf8(uint8_t code);

// The CP437 byte for a Unicode code point; false when the code point has no
// CP437 form. U+0020 maps to 20h (not 00h or FFh); control code points
// below 20h map to nothing, since their CP437 positions hold glyphs.
bool unicode_to_cp437(uint32_t codepoint, uint8_t& code);

}  // namespace pc
