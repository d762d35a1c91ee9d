// Readable pictures of the machine's screen, for tests and VELLUM_SNAPSHOT.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The text screen: each row's characters as UTF-8 (trailing blanks kept, so
// columns line up), then an empty line, then each row's attributes as two
// upper-case hex digits per cell.
std::string text_snapshot();

// The characters of one row (1-based), as UTF-8, trailing blanks removed.
std::string text_row(int row);
// The same for a row of any cells of an 80-column screen.
std::string row_text(const uint8_t* cells, int row);

// Writes the snapshot that the file name asks for: `.txt` the text screen,
// `.png` the last mode-13h frame. False when it cannot be written.
bool write_snapshot(const std::string& path);

}  // namespace pc
