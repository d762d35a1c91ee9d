#include "viewer/core/issue_feed.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc/outside_notice.h"
#include "tests/viewer/core/viewer_fixture.h"
#include "viewer/core/issue_feed_format.h"

namespace {

using core_test::BuildIssue;
using core_test::CharAt;
using core_test::AttrAt;
using core_test::IssueText;
using core_test::Press;
using core_test::ViewerMachine;

// The builder's end of a feed, on a pipe whose other end the viewer takes.
class Feed {
 public:
  Feed() {
    EXPECT_EQ(pipe(fds_), 0);
    // Room for the builds a test sends before the viewer reads them.
    EXPECT_GE(fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20), 3 * kIssueImageSize);
    setenv(kIssueFeedVariable, std::to_string(fds_[0]).c_str(), 1);
  }
  ~Feed() {
    pc::watch_outside_notice(-1);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(FeedKind kind, const std::string& bytes) {
    std::string message(1, static_cast<char>(kind));
    for (int shift : {0, 8, 16}) message += static_cast<char>((bytes.size() >> shift) & 0xFF);
    message += bytes;
    ASSERT_EQ(write(fds_[1], message.data(), message.size()), static_cast<ssize_t>(message.size()));
  }
  void SendImage(const std::vector<uint8_t>& image) { Send(FeedKind::Image, std::string(image.begin(), image.end())); }
  void Close() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  int ViewerEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
};

std::string Numbered(int count, const std::string& prefix) { return IssueText().Numbered(count, prefix).Source(); }

// A preview starts on the first image of the feed and takes every message
// that is waiting when the notice comes: new builds, an error that stands
// on the bottom row until the next good build, and the end of the watch.
TEST(IssueFeed, TakesEachBuildAndStandsAFailedOne) {
  ViewerMachine viewer(Numbered(10, "Embedded"));
  Feed feed;
  std::vector<uint8_t> first = BuildIssue(Numbered(30, "First"));
  feed.SendImage(first);
  std::vector<uint8_t> fed;
  ASSERT_TRUE(ReadFedIssue(fed));
  EXPECT_TRUE(fed == first);
  EXPECT_EQ(std::getenv(kIssueFeedVariable), nullptr) << "the programs the viewer starts are no preview";
  EXPECT_EQ(fcntl(feed.ViewerEnd(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(pc::outside_notice_fd(), feed.ViewerEnd());
  ASSERT_TRUE(LoadIssueImage(fed.data()));
  StartUp();
  EXPECT_EQ(pc::text_row(2), "        First 1");

  feed.SendImage(BuildIssue(Numbered(40, "Second")));
  feed.Send(FeedKind::Problem, "part.txt:7: unknown escape \\q");
  TakeIssueFeed();
  EXPECT_EQ(LineCountN(), 40);
  EXPECT_EQ(pc::text_row(2), "        Second 1");
  EXPECT_EQ(pc::text_row(25), "part.txt:7: unknown escape \\q");
  EXPECT_EQ(AttrAt(1, 25), 0x4E);
  EXPECT_TRUE(Press("Down")) << "a key leaves the message standing";
  EXPECT_EQ(pc::text_row(25), "part.txt:7: unknown escape \\q");

  feed.SendImage(BuildIssue(Numbered(50, "Third")));
  TakeIssueFeed();
  EXPECT_EQ(LineCountN(), 50);
  EXPECT_EQ(pc::text_row(3), "        Third 3") << "the place kept: Down had moved one line";
  EXPECT_EQ(CharAt(2, 25), 'L') << "the status bar is back";

  feed.Close();
  TakeIssueFeed();
  EXPECT_EQ(pc::outside_notice_fd(), -1);
  EXPECT_EQ(pc::text_row(25).find("The watch has ended"), 1u) << pc::text_row(25);
  EXPECT_EQ(LineCountN(), 50) << "the last build stays";
}

// Only a pipe given as a descriptor above the standard three is a feed.
TEST(IssueFeed, AnythingElseIsNoFeed) {
  ViewerMachine viewer(Numbered(3, "Embedded"));
  for (const char* value : {"", "1", "x", "99999"}) {
    setenv(kIssueFeedVariable, value, 1);
    std::vector<uint8_t> fed;
    EXPECT_FALSE(ReadFedIssue(fed)) << value;
  }
  int file = open("/dev/null", O_RDONLY);
  setenv(kIssueFeedVariable, std::to_string(file).c_str(), 1);
  std::vector<uint8_t> fed;
  EXPECT_FALSE(ReadFedIssue(fed)) << "a file that is no pipe";
  close(file);
  unsetenv(kIssueFeedVariable);
}

}  // namespace
