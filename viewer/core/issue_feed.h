// The viewer as the preview of the builder's watch: it starts on the image
// the watch sends first and takes each later one in place of the issue it
// shows (issue_reload.h), its place kept; a save that does not build leaves
// the issue and shows the first error on the bottom row until the next good
// build. The feed's pipe is watched beside the keys (pc/outside_notice.h).
#pragma once

#include <cstdint>
#include <vector>

// At start-up: takes the pipe VELLUM_ISSUE_FEED names, if any (the
// variable is removed, and the pipe kept from the programs the viewer
// starts), and reads the first image into `image`. False when there is no
// feed; a feed that sends no image ends the program with a message.
bool ReadFedIssue(std::vector<uint8_t>& image);

// After the notice came: every message the feed has, in order. When the
// watch has gone, the issue stays and the viewer reads on without it.
void TakeIssueFeed();
