// What the builder's watch sends the viewer it runs, through the pipe whose
// descriptor the environment's VELLUM_ISSUE_FEED names: messages of a kind
// byte and a three-byte length (lowest byte first), then that many bytes.
// The first message is the image to start with.
#pragma once

#include <cstdint>

constexpr const char* kIssueFeedVariable = "VELLUM_ISSUE_FEED";
constexpr int kFeedHeaderSize = 4;

enum class FeedKind : uint8_t {
  Image = 'I',    // a new build: kIssueImageSize bytes
  Problem = 'E',  // a save that does not build: its first error, CP437, one line
  Note = 'W',     // the build just sent reads badly: its first warning, CP437, one line
};

// The longest text a Problem or Note carries (one row of the screen shows
// less; the rest is cut there).
constexpr int kMaxFeedText = 255;
