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

// Writes the snapshot that the file name asks for: `.txt` the text screen
// as text; `.png` a picture: of mode 13h when the program showed it (the
// live frame, or the last one before it went back to text), else of the
// text screen in the VGA's 8 x 16 font. False when it cannot be written,
// with the reason in `error` where errno does not tell it.
bool write_snapshot(const std::string& path, std::string* error = nullptr);

// The text screen as a PNG picture, 640 pixels wide and 16 a row high.
bool write_text_png(const std::string& path, std::string* error = nullptr);

}  // namespace pc
