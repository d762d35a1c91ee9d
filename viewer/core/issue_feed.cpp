#include "viewer/core/issue_feed.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "pc/exit_chain.h"
#include "pc/outside_notice.h"
#include "viewer/core/bars.h"
#include "viewer/core/issue_data.h"
#include "viewer/core/issue_feed_format.h"
#include "viewer/core/issue_reload.h"

namespace {

int FeedFd = -1;

// Reads exactly `count` bytes; false at the end of the feed or an error.
bool ReadFully(uint8_t* into, size_t count) {
  while (count > 0) {
    ssize_t n = ::read(FeedFd, into, count);
    if (n < 0 && errno == EINTR) {
      pc::check_signals();
      continue;
    }
    if (n <= 0) return false;
    into += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

struct FeedMessage {
  FeedKind Kind;
  std::vector<uint8_t> Bytes;
};

bool ReadMessage(FeedMessage& message) {
  uint8_t header[kFeedHeaderSize];
  if (!ReadFully(header, sizeof header)) return false;
  message.Kind = static_cast<FeedKind>(header[0]);
  size_t length = header[1] | (header[2] << 8) | (static_cast<size_t>(header[3]) << 16);
  bool fits = message.Kind == FeedKind::Image ? length == static_cast<size_t>(kIssueImageSize) : length <= kMaxFeedText;
  if (!fits) return false;
  message.Bytes.resize(length);
  return ReadFully(message.Bytes.data(), length);
}

bool MoreWaiting() {
  struct pollfd p = {FeedFd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && p.revents != 0;
}

ShortString TextOf(const std::vector<uint8_t>& bytes) {
  ShortString text;
  AppendBytes(text, bytes.data(), static_cast<int>(bytes.size()));
  return text;
}

// The watch has gone (or sent what no watch sends): the issue stays as it is.
void EndFeed() {
  pc::watch_outside_notice(-1);
  ::close(FeedFd);
  FeedFd = -1;
  ClearStandingMessage();
  ShowStatusMessage(Str(" The watch has ended: this is the last issue it built."));
}

bool BlockIsValid(const std::vector<uint8_t>& image) { return image[kBlockCountOffset] == 2; }

}  // namespace

bool ReadFedIssue(std::vector<uint8_t>& image) {
  const char* named = std::getenv(kIssueFeedVariable);
  if (!named || !*named) return false;
  char* end = nullptr;
  long fd = std::strtol(named, &end, 10);
  struct stat st;
  bool usable = end && *end == 0 && fd > 2 && fd < 1024 && ::fstat(static_cast<int>(fd), &st) == 0 &&
                (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  unsetenv(kIssueFeedVariable);  // the programs the viewer starts are no preview
  if (!usable) return false;
  FeedFd = static_cast<int>(fd);
  ::fcntl(FeedFd, F_SETFD, FD_CLOEXEC);
  FeedMessage first;
  if (!ReadMessage(first) || first.Kind != FeedKind::Image || !BlockIsValid(first.Bytes)) {
    pc::finish_program();
    std::fputs("vellum: the watch sent no issue to show\n", stderr);
    pc::terminate(1);
  }
  image = std::move(first.Bytes);
  pc::watch_outside_notice(FeedFd);
  return true;
}

void TakeIssueFeed() {
  if (FeedFd < 0) return;
  do {
    FeedMessage message;
    if (!ReadMessage(message)) {
      EndFeed();
      return;
    }
    if (message.Kind == FeedKind::Image && BlockIsValid(message.Bytes)) {
      ClearStandingMessage();
      ReplaceIssue(message.Bytes.data());
    } else if (message.Kind == FeedKind::Problem) {
      ShowStandingMessage(TextOf(message.Bytes));
    } else if (message.Kind == FeedKind::Note) {
      ShowStatusMessage(TextOf(message.Bytes));
    }
  } while (MoreWaiting());
  pc::outside_notice_taken();
}
