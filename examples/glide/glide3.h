// GLIDE3: see glide3.cpp.
#pragma once

namespace glide3 {

// The whole program; returns its exit status.
int run();

}  // namespace glide3
