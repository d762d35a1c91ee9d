// GLIDE4: see glide4.cpp.
#pragma once

namespace glide4 {

// The whole program; returns its exit status.
int run();

}  // namespace glide4
