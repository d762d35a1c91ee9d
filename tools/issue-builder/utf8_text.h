// UTF-8 source text to code page 437 bytes and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// Splits UTF-8 text into code points. False at the first malformed sequence
// (overlong forms, surrogates and values above U+10FFFF included).
bool DecodeUtf8(std::string_view text, std::vector<uint32_t>& codepoints);

// The code point as UTF-8.
std::string EncodeUtf8(uint32_t codepoint);

// How a code point is named in messages: U+2500 '─'.
std::string DescribeCodepoint(uint32_t codepoint);

// Plain text (no markup) as CP437. On failure `error` names the offending
// character.
bool PlainTextToCp437(std::string_view text, std::vector<uint8_t>& bytes, std::string& error);

// CP437 bytes as UTF-8 glyphs.
std::string Cp437ToUtf8(const uint8_t* bytes, size_t count);

// "0Dh"-style hexadecimal of a byte, as the messages and the format write it.
std::string HexByte(uint8_t b);

}  // namespace builder
