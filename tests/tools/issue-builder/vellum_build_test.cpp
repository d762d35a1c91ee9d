// The vellum-build command as a user runs it: making viewers from sources
// and images, refusing broken input without writing anything, dumping and
// extracting. A small probe program carrying the issue slot stands in for
// the viewer.
#include <gtest/gtest.h>

#include <climits>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/fd_helpers.h"
#include "tests/support/temp_dir.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/viewer_slot.h"
#include "viewer/core/issue_data.h"

extern char** environ;

namespace {

using test_support::Drain;
using test_support::IsCharacterDevice;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

struct RunResult {
  int status = -1;
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::string text, error;
  builder::ReadTextFile(path, builder::kViewerFileLimit, text, error);
  return text;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

class VellumBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::make_temp_dir("vellum-build-test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::string error;
    ASSERT_TRUE(builder::WriteOutputFile(Path(name), reinterpret_cast<const uint8_t*>(text.data()),
                                             text.size(), mode, error))
        << error;
  }

  RunResult Run(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
    return Finish(Start(std::move(args), extraEnv));
  }

  // Starts a program with its output going to files, -1 when it cannot.
  pid_t Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
    std::string outPath = Path(".out"), errPath = Path(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("VELLUM_TEMPLATE=", 0) != 0) envText.push_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits for a program from Start; its status is -1 when a signal ended
  // it. With `seconds`, one still running after them is killed.
  RunResult Finish(pid_t pid, int seconds = 0) {
    RunResult r;
    int status;
    pid_t ended = 0;
    if (pid > 0 && seconds == 0) ended = ::waitpid(pid, &status, 0);
    for (int waited = 0; pid > 0 && ended == 0 && waited < seconds * 100; ++waited) {
      ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == 0) ::usleep(10000);
    }
    if (pid > 0 && ended == 0) {
      ADD_FAILURE() << "still running after " << seconds << " s";
      ::kill(pid, SIGKILL);
      ended = ::waitpid(pid, &status, 0);
    }
    if (pid > 0 && ended == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(Path(".out"));
    r.err = ReadAll(Path(".err"));
    return r;
  }

  RunResult Tool(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), VELLUM_BUILD);
    return Run(args, env);
  }

  // The tool in a shell that first applies `setup` (a limit, a redirection).
  RunResult ToolAfter(const std::string& setup, std::vector<std::string> args) {
    args.insert(args.begin(), {"/bin/sh", "-c", setup + " exec \"$@\"", "sh", VELLUM_BUILD});
    return Run(args);
  }

  // The tool with `megabytes` of address space at most, as a shared build
  // machine may give it. Under AddressSanitizer, which reserves far more
  // address space at its start, without the limit.
  RunResult ToolWithMemory(int megabytes, std::vector<std::string> args) {
    if (kAddressSanitizer) return Tool(args);
    return ToolAfter("ulimit -v " + std::to_string(megabytes * 1024) + " &&", args);
  }

  // A file of `size` bytes that takes no room on the disk.
  std::string Sparse(const std::string& name, off_t size) {
    Write(name, "");
    EXPECT_EQ(::truncate(Path(name).c_str(), size), 0);
    return Path(name);
  }

  // A copy of the probe with the given permission bits.
  std::string Template(const std::string& name = "probe", mode_t mode = 0755) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(builder::ReadWholeFile(VELLUM_SLOT_PROBE, builder::kViewerFileLimit, bytes, error)) << error;
    EXPECT_TRUE(builder::WriteOutputFile(Path(name), bytes, mode, error)) << error;
    return Path(name);
  }

  static std::string Digest(const std::vector<uint8_t>& image) {
    uint64_t digest = 14695981039346656037ull;
    for (uint8_t b : image) digest = (digest ^ b) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "present=1 digest=%016" PRIx64 "\n", digest);
    return text;
  }

  std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(builder::ReadWholeFile(path, builder::kViewerFileLimit, bytes, error)) << error;
    return bytes;
  }

  std::string dir_;
};

const char* const kSource = ".title CLI test\n.section One\nHello\n.include-listing code.c\n";

TEST_F(VellumBuild, MakesAViewerThatCarriesTheIssue) {
  Write("a.issue", kSource);
  Write("code.c", "int main(void) { return 0; }\n");
  std::string probe = Template("probe", 0750);
  RunResult built = Tool({Path("a.issue"), "-o", Path("viewer"), "--template", probe, "--image-out", Path("a.img"),
                          "--depfile", Path("viewer.d")});
  ASSERT_EQ(built.status, 0) << built.err;
  std::vector<uint8_t> image = Bytes(Path("a.img"));
  ASSERT_EQ(image.size(), static_cast<size_t>(kIssueImageSize));

  RunResult shown = Run({Path("viewer")});
  EXPECT_EQ(shown.out, Digest(image)) << "the viewer carries exactly the image";
  struct stat info;
  ASSERT_EQ(::stat(Path("viewer").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u) << "the template's permission bits are kept";
  EXPECT_NE(ReadAll(Path("viewer.d")).find(Path("code.c")), std::string::npos);

  RunResult extracted = Tool({"--extract", Path("viewer"), "-o", Path("back.img")});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_TRUE(Bytes(Path("back.img")) == image);

  RunResult fromImage = Tool({"--image", Path("a.img"), "-o", Path("viewer2"), "--template", Path("viewer")});
  ASSERT_EQ(fromImage.status, 0) << fromImage.err;
  EXPECT_EQ(Run({Path("viewer2")}).out, Digest(image)) << "a patched viewer serves as template";

  RunResult dumped = Tool({"--dump", Path("a.img")});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_NE(dumped.out.find(".title CLI test\n"), std::string::npos);
  EXPECT_NE(dumped.out.find("\nint main(void) { return 0; }\n"), std::string::npos) << dumped.out;
}

// A viewer written into another folder than its template's records the
// template's folder, so that it finds the programs that came with that
// one; a viewer made from such a viewer keeps the first one's.
TEST_F(VellumBuild, AViewerWrittenElsewhereRecordsWhereItWasMadeFrom) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  ASSERT_EQ(::mkdir(Path("installed").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("away").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("further").c_str(), 0755), 0);
  std::string probe = Template("installed/vellum");
  char real[PATH_MAX];
  ASSERT_NE(::realpath(Path("installed").c_str(), real), nullptr);
  const std::string installed = real;
  struct Case {
    std::string templ, output, recorded;
  };
  const Case cases[] = {
      {probe, Path("away/viewer"), installed},
      {probe, Path("installed/beside"), ""},
      {Path("away/viewer"), Path("further/viewer"), installed},
      {Path("away/viewer"), Path("installed/back"), ""},
  };
  for (const Case& c : cases) {
    RunResult built = Tool({Path("a.issue"), "-o", c.output, "--template", c.templ});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(Run({c.output, "--made-from"}).out, c.recorded + "\n") << c.output;
    EXPECT_EQ(Run({c.output}).out.substr(0, 10), "present=1 ") << c.output;
  }
}

TEST_F(VellumBuild, FindsTheTemplateInTheEnvironmentOrBesideItself) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  std::string probe = Template();
  RunResult viaEnvironment = Tool({Path("a.issue"), "-o", Path("v1")}, {"VELLUM_TEMPLATE=" + probe});
  EXPECT_EQ(viaEnvironment.status, 0) << viaEnvironment.err;
  EXPECT_TRUE(Exists(Path("v1")));

  // A copy of vellum-build with a `vellum` beside it.
  std::vector<uint8_t> tool = Bytes(VELLUM_BUILD);
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("vellum-build"), tool, 0755, error)) << error;
  Template("vellum");
  RunResult beside = Run({Path("vellum-build"), Path("a.issue"), "-o", Path("v2")});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_TRUE(Bytes(Path("v1")) == Bytes(Path("v2")));
}

// Without a viewer to build on it says where it looked and how to point it
// at one, and writes nothing.
TEST_F(VellumBuild, SaysWhereItLookedForTheViewer) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  std::vector<uint8_t> tool = Bytes(VELLUM_BUILD);
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("vellum-build"), tool, 0755, error)) << error;
  struct Case {
    std::vector<std::string> extraArgs, env;
    std::string where;
  } cases[] = {
      {{}, {}, Path("vellum") + " (looked for beside vellum-build)"},
      {{}, {"VELLUM_TEMPLATE=" + Path("gone")}, Path("gone") + " (named by VELLUM_TEMPLATE)"},
      {{"--template", Path("missing")}, {}, Path("missing") + " (given with --template)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {Path("vellum-build"), Path("a.issue"), "-o", Path("v")};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    RunResult r = Run(args, c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--template VIEWER or VELLUM_TEMPLATE=VIEWER"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(Path("v")));
  }
}

TEST_F(VellumBuild, RefusesBrokenInputAndWritesNothing) {
  Write("broken.issue", ".title T\nok\nbad ~ here\n.colours 99\n[X:DEMO without its end\n.margin 81\n");
  Write("good.issue", ".title T\ntext\n");
  Write("old", "previous contents");
  Write("not-a-viewer", "no slot in here");
  std::string probe = Template();
  std::vector<uint8_t> twice = Bytes(probe);
  std::vector<uint8_t> again = twice;
  twice.insert(twice.end(), again.begin(), again.end());
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("two-slots"), twice, 0755, error));
  ASSERT_EQ(Tool({Path("good.issue"), "--image-out", Path("good.img")}).status, 0);
  std::vector<uint8_t> image = Bytes(Path("good.img"));
  image[kColourSchemeOffset] = 40;
  ASSERT_TRUE(builder::WriteOutputFile(Path("bad.img"), image, 0644, error));
  image[kColourSchemeOffset] = 0;
  image[kLeftMarginOffset] = 81;
  ASSERT_TRUE(builder::WriteOutputFile(Path("wide.img"), image, 0644, error));
  Write("short.img", "too short");

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> messages;
  } cases[] = {
      {"broken source", {Path("broken.issue"), "-o", Path("old"), "--template", probe},
       {Path("broken.issue") + ":3: ", "page-break mark", Path("broken.issue") + ":4: ", "0 to 18",
        Path("broken.issue") + ":5: ", "without its closing", Path("broken.issue") + ":6: ", "0 to 80"}},
      {"broken image", {"--image", Path("bad.img"), "-o", Path("old"), "--template", probe},
       {Path("bad.img") + ": ", "colour scheme is 40"}},
      {"image with a margin wider than the screen", {"--image", Path("wide.img"), "-o", Path("old"), "--template", probe},
       {Path("wide.img") + ": ", "left margin is 81"}},
      {"image of the wrong size", {"--image", Path("short.img"), "-o", Path("old"), "--template", probe},
       {"165984 bytes"}},
      {"template without a slot", {Path("good.issue"), "-o", Path("old"), "--template", Path("not-a-viewer")},
       {"no issue slot"}},
      {"template with two slots", {Path("good.issue"), "-o", Path("old"), "--template", Path("two-slots")},
       {"occurs 2 times"}},
      {"missing template", {Path("good.issue"), "-o", Path("old"), "--template", Path("nowhere")},
       {Path("nowhere"), "does not exist"}},
      {"extract from a viewer without an issue", {"--extract", probe, "-o", Path("old")}, {"carries no issue"}},
      {"missing source", {Path("nothing.issue"), "--image-out", Path("old")}, {"nothing.issue", "cannot open"}},
  };
  for (const Case& c : cases) {
    RunResult r = Tool(c.args);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << m << "\n" << r.err;
    EXPECT_EQ(ReadAll(Path("old")), "previous contents") << c.name;
  }
  RunResult missing = Tool({Path("nothing.issue"), "--image-out", Path("old")});
  EXPECT_EQ(missing.err.find("nothing.issue"), missing.err.rfind("nothing.issue"))
      << "the missing source is named once: " << missing.err;
  RunResult dumped = Tool({"--dump", Path("bad.img")});
  EXPECT_EQ(dumped.status, 1) << "a damaged image is dumped, and its problems reported";
  EXPECT_NE(dumped.out.find(".colours 40"), std::string::npos);
  EXPECT_NE(dumped.err.find("colour scheme is 40"), std::string::npos);
}

// A file named by mistake is refused by its size before it is read, whatever
// role it was given, even with little memory to spare; so is a source whose
// lines could never fit into an issue.
TEST_F(VellumBuild, RefusesAnInputTooLargeBeforeReadingIt) {
  std::string huge = Sparse("huge", off_t{4} << 30);
  Write("good.issue", ".title T\ntext\n");
  Write("includes.issue", ".title T\n.include huge\n");
  Write("lists.issue", ".title T\n.include-listing huge\n");
  Write("long.issue", ".title T\n" + std::string(4000000, '\n'));
  std::string probe = Template();
  const std::string size = "this file has 4294967296 bytes";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> messages;
  } cases[] = {
      {"source", {huge, "--image-out", Path("out")}, {huge + ": a source file or listing is at most 4194304 bytes", size}},
      {"included source", {Path("includes.issue"), "--image-out", Path("out")},
       {Path("includes.issue") + ":2: " + huge + ": a source file or listing", size}},
      {"included listing", {Path("lists.issue"), "--image-out", Path("out")},
       {Path("lists.issue") + ":2: " + huge + ": a source file or listing", size}},
      {"image", {"--image", huge, "-o", Path("out"), "--template", probe}, {huge + ": an issue image is 165984 bytes", size}},
      {"image to dump", {"--dump", huge}, {huge + ": an issue image is 165984 bytes", size}},
      {"template", {Path("good.issue"), "-o", Path("out"), "--template", huge}, {huge + ": a viewer is at most", size}},
      {"viewer to extract from", {"--extract", huge, "-o", Path("out")}, {huge + ": a viewer is at most", size}},
      {"source of four million lines", {Path("long.issue"), "--image-out", Path("out")},
       {Path("long.issue") + ":16802: the issue has more than 16800 lines"}},
  };
  for (const Case& c : cases) {
    RunResult r = ToolWithMemory(256, c.args);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << m << "\n" << r.err;
    EXPECT_LT(r.err.size(), 1000u) << c.name << ": one message, not one per line";
    EXPECT_FALSE(Exists(Path("out"))) << c.name;
  }
}

// Memory that runs out all the same is a message and exit status 1, never
// an abort.
TEST_F(VellumBuild, SaysSoWhenMemoryRunsOut) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run with its address space limited";
  Write("good.issue", ".title T\ntext\n");
  std::string big = Sparse("big-viewer", off_t{200} << 20);  // within the limit of a viewer
  RunResult r = ToolWithMemory(128, {Path("good.issue"), "-o", Path("out"), "--template", big});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "vellum-build: out of memory\n");
  EXPECT_FALSE(Exists(Path("out")));
}

struct stat Lstat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Each output goes where its path leads without replacing what stands
// there: a FIFO and a device are written into, a symbolic link is followed,
// a file with a second name is written in place. The devices are tried
// only once a FIFO of our own has shown that nothing is renamed over them.
TEST_F(VellumBuild, WritesIntoWhatStandsAtTheOutputPath) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  std::string probe = Template();
  ASSERT_EQ(::mkfifo(Path("deps").c_str(), 0644), 0);
  // A reader of our own, so that the writer need not wait for one.
  int deps = ::open(Path("deps").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(deps, 0);
  Write("real-viewer", "old viewer");
  ASSERT_EQ(::symlink("real-viewer", Path("viewer-link").c_str()), 0);
  Write("image", "old image");
  ASSERT_EQ(::link(Path("image").c_str(), Path("image-too").c_str()), 0);

  RunResult built = Tool({Path("a.issue"), "-o", Path("viewer-link"), "--template", probe, "--depfile", Path("deps"),
                          "--image-out", Path("image")});
  ASSERT_TRUE(S_ISFIFO(Lstat(Path("deps")).st_mode)) << "the FIFO was replaced; the devices are not tried";
  ASSERT_EQ(built.status, 0) << built.err;
  std::string depfile = Drain(deps);
  ::close(deps);
  EXPECT_EQ(depfile.rfind(Path("viewer-link") + ": " + Path("a.issue") + " ", 0), 0u) << depfile;
  EXPECT_TRUE(S_ISLNK(Lstat(Path("viewer-link")).st_mode)) << "the link stays a link";
  EXPECT_EQ(Lstat(Path("real-viewer")).st_mode & 0777, 0755u) << "the viewer has the template's permission bits";
  std::vector<uint8_t> image = Bytes(Path("image"));
  EXPECT_EQ(Run({Path("viewer-link")}).out, Digest(image));
  EXPECT_TRUE(Bytes(Path("image-too")) == image) << "the image's other name sees it too";

  RunResult intoNull = Tool({Path("a.issue"), "--image-out", "/dev/null"});
  EXPECT_EQ(intoNull.status, 0) << intoNull.err;
  EXPECT_TRUE(IsCharacterDevice("/dev/null"));
  RunResult intoFull = Tool({Path("a.issue"), "-o", "/dev/full", "--template", probe});
  EXPECT_EQ(intoFull.status, 1);
  EXPECT_EQ(intoFull.err, "vellum-build: /dev/full: cannot write: No space left on device\n");
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));
  RunResult dumpIntoFull = ToolAfter("", {"--dump", Path("image")});
  ASSERT_EQ(dumpIntoFull.status, 0) << dumpIntoFull.err;
  dumpIntoFull = ToolAfter(">/dev/full", {"--dump", Path("image")});
  EXPECT_EQ(dumpIntoFull.status, 1);
  EXPECT_EQ(dumpIntoFull.err, "vellum-build: standard output: cannot write: No space left on device\n");
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

// A reader that goes away in the middle is a write error like any other.
TEST_F(VellumBuild, ReportsAReaderThatGoesAway) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  std::string probe = Template();
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  int reader = ::open(Path("pipe").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  pid_t pid = Start({VELLUM_BUILD, Path("a.issue"), "-o", Path("pipe"), "--template", probe});
  ASSERT_GT(pid, 0);
  // The viewer is larger than the pipe holds: once its first bytes are
  // there, the tool waits for room, and then the reader goes.
  pollfd ready{reader, POLLIN, 0};
  int polled = ::poll(&ready, 1, 10000);
  ::close(reader);
  RunResult r = Finish(pid, 10);
  ASSERT_EQ(polled, 1) << r.err;
  EXPECT_EQ(r.status, 1) << "ended by a signal, without a word";
  EXPECT_EQ(r.err, "vellum-build: " + Path("pipe") + ": cannot write: Broken pipe\n");
}

TEST_F(VellumBuild, ExplainsAWrongCommandLine) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"a.issue"},
      {"a.issue", "b.issue", "-o", "x"},
      {"--image", "a.img"},
      {"--dump"},
      {"--bogus"},
      {"a.issue", "--image", "b.img", "-o", "x"},
  };
  for (const std::vector<std::string>& args : wrong) {
    RunResult r = Tool(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("usage: vellum-build"), std::string::npos);
  }
  EXPECT_EQ(Tool({"--help"}).status, 0);
}

}  // namespace
