// GLIDE1: see glide1.cpp.
#pragma once

namespace glide1 {

// The whole program; returns its exit status.
int run();

}  // namespace glide1
