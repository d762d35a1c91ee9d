// GLIDE2: see glide2.cpp.
#pragma once

namespace glide2 {

// The whole program; returns its exit status.
int run();

}  // namespace glide2
