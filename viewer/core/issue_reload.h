// A new image of the issue put in place of the one being read, with the
// reader kept where they were: the line at the top of the screen is found
// again by its text (among equal lines, the one whose neighbours match),
// or, when it is gone, by the nearest lines of its section that are still
// there. The sideways position, the colour scheme and the rows stay.
#pragma once

#include <cstdint>

// `image` holds kIssueImageSize bytes of a checked image. The page and the
// bars are drawn again.
void ReplaceIssue(const uint8_t* image);
