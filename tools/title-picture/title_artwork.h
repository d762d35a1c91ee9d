// The title artwork: "VELLUM" in large rounded lettering between
// two rules, on black. Every lit pixel gets a colour 1..192 from a smooth
// field (a diagonal sweep plus a bevel across each stroke), so that a
// rotating ramp palette sends colour bands flowing through the letters.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kTitleWidth = 320;
constexpr int kTitleHeight = 200;

// 320 x 200 palette indices, row by row.
std::vector<uint8_t> render_title_artwork();
