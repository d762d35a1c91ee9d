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
#include "tools/issue-builder/issue_source.h"
#include "tools/issue-builder/page_slot.h"
#include "tools/issue-builder/viewer_slot.h"
#include "viewer/core/issue_data.h"

// POSIX leaves it to the program to declare this variable; Start copies the environment from it.
extern char** environ;

namespace {

using test_support::Drain;
using test_support::IsCharacterDevice;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. The second test is nested
// because a preprocessor without __has_feature could not parse its call, even behind a defined()
// in the same condition.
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

// The status stays -1 when the program could not be started or was ended by a signal, so it cannot
// be mistaken for an exit status, which is 0 or more.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// A failed read is not reported here; a test notices it only through the text it compares.
std::string ReadAll(const std::string& path) {
  std::string text, error;
  builder::ReadTextFile(path, builder::kViewerFileLimit, text, error);
  return text;
}

// access follows symbolic links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Gives each test a folder of its own and the means to run programs in it. Tool, ToolAfter and
// ToolWithMemory put together a command line for the builder and end in Run, which is Start
// followed by Finish. Start sends the output to two files in the folder and Finish reads them back
// once the program has ended. A test that must act while the program runs calls Start and Finish
// itself.
class VellumBuild : public ::testing::Test {
 protected:
  // The check is fatal so that no test body runs without a folder: with dir_ empty, Path would
  // name files in the root directory.
  void SetUp() override {
    dir_ = test_support::make_temp_dir("vellum-build-test");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    // Goes through the shell to remove the folder with all that the test and the tool left in it;
    // the quotes keep the path one word.
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A fatal failure in here returns from this helper only. The calling test is marked as failed
  // but runs on.
  void Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::string error;
    ASSERT_TRUE(builder::WriteOutputFile(Path(name), reinterpret_cast<const uint8_t*>(text.data()),
                                             text.size(), mode, error))
        << error;
  }

  // Waits without a time limit, since Finish gets no number of seconds.
  RunResult Run(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
    return Finish(Start(std::move(args), extraEnv));
  }

  // Starts a program with its output going to files, -1 when it cannot.
  pid_t Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
    // The names are fixed, so one program at a time: a second Start would empty the files of the
    // first before Finish has read them.
    std::string outPath = Path(".out"), errPath = Path(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The files are opened in the child as descriptors 1 and 2. O_TRUNC clears what an earlier run
    // in the same test left, so each result holds the output of its own run.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn wants pointers to writable strings with a null at the end. They point into args,
    // which is this function's own copy and outlives the call; adding to args after this would
    // leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    // Leaves out a VELLUM_TEMPLATE that the person running the tests has set, which would
    // otherwise decide which viewer is built on. extraEnv is added afterwards, so a test can still
    // set the variable.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("VELLUM_TEMPLATE=", 0) != 0) envText.push_back(*e);
    envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    // argv[0] is taken as a path and not searched for on PATH. On failure the content of pid is
    // not defined, hence the explicit -1, which Finish understands as nothing to wait for.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  // Waits for a program from Start; its status is -1 when a signal ended
  // it. With `seconds`, one still running after them is killed.
  RunResult Finish(pid_t pid, int seconds = 0) {
    RunResult r;
    int status;
    // Stays 0 until waitpid has collected the program; the loop and the kill below depend on that.
    pid_t ended = 0;
    if (pid > 0 && seconds == 0) ended = ::waitpid(pid, &status, 0);
    // Asks about every 10 ms, a hundred times for each second allowed: with 10 seconds that is up
    // to 1000 rounds. With 0 seconds the loop does not run, as the blocking wait above has already
    // ended.
    for (int waited = 0; pid > 0 && ended == 0 && waited < seconds * 100; ++waited) {
      ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == 0) ::usleep(10000);
    }
    if (pid > 0 && ended == 0) {
      // Not fatal on purpose: the program must still be killed and collected, and its output read
      // for the message.
      ADD_FAILURE() << "still running after " << seconds << " s";
      ::kill(pid, SIGKILL);
      ended = ::waitpid(pid, &status, 0);
    }
    // status has a value only when waitpid returned this pid. A program ended by a signal gives
    // -1, so a crash does not pass where a test expects exit status 1.
    if (pid > 0 && ended == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only now, when the program can write no more.
    r.out = ReadAll(Path(".out"));
    r.err = ReadAll(Path(".err"));
    return r;
  }

  // VELLUM_BUILD is the path of the builder under test and becomes argv[0].
  RunResult Tool(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), VELLUM_BUILD);
    return Run(args, env);
  }

  // The tool in a shell that first applies `setup` (a limit, a redirection).
  RunResult ToolAfter(const std::string& setup, std::vector<std::string> args) {
    // "sh" fills $0, and what follows becomes "$@", so arguments with blanks or quotes reach the
    // tool unchanged. exec replaces the shell, which makes the pid, the status and a fatal signal
    // those of the tool. The setup stands right before exec: ">/dev/full" thus becomes a
    // redirection of it, and an empty setup leaves a plain exec.
    args.insert(args.begin(), {"/bin/sh", "-c", setup + " exec \"$@\"", "sh", VELLUM_BUILD});
    return Run(args);
  }

  // The tool with `megabytes` of address space at most, as a shared build
  // machine may give it. Under AddressSanitizer, which reserves far more
  // address space at its start, without the limit.
  RunResult ToolWithMemory(int megabytes, std::vector<std::string> args) {
    if (kAddressSanitizer) return Tool(args);
    // ulimit -v counts in units of 1024 bytes, so 256 megabytes become 262144. With && the tool is
    // not run at all when the limit cannot be set.
    return ToolAfter("ulimit -v " + std::to_string(megabytes * 1024) + " &&", args);
  }

  // A file of `size` bytes that takes no room on the disk.
  std::string Sparse(const std::string& name, off_t size) {
    // The file is made empty and then stretched: truncate beyond the end leaves a hole, which
    // reads as zero bytes. The path is returned for use as an argument.
    Write(name, "");
    EXPECT_EQ(::truncate(Path(name).c_str(), size), 0);
    return Path(name);
  }

  // A copy of the probe with the given permission bits.
  std::string Template(const std::string& name = "probe", mode_t mode = 0755) {
    // Copied by content, so that the permission bits come from the argument and not from the probe
    // as it was built. Called with different names, it also sets up folders that look like an
    // installation.
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(builder::ReadWholeFile(VELLUM_SLOT_PROBE, builder::kViewerFileLimit, bytes, error)) << error;
    EXPECT_TRUE(builder::WriteOutputFile(Path(name), bytes, mode, error)) << error;
    return Path(name);
  }

  // Returns the whole line that the probe prints for this image. The hash and the format must stay
  // the same as in the probe's main, or the comparisons fail although the image is right. Because
  // the text has present=1 in it, equality also shows that the viewer knows it carries an issue.
  static std::string Digest(const std::vector<uint8_t>& image) {
    uint64_t digest = 14695981039346656037ull;
    for (uint8_t b : image) digest = (digest ^ b) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "present=1 digest=%016" PRIx64 "\n", digest);
    return text;
  }

  // A failed read marks the test as failed without ending it, so a caller that needs the content
  // checks its size itself.
  std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(builder::ReadWholeFile(path, builder::kViewerFileLimit, bytes, error)) << error;
    return bytes;
  }

  std::string dir_;
};

// The listing is named without a folder and is looked for beside the source, so a test that builds
// this text also writes a code.c.
const char* const kSource = ".title CLI test\n.section One\nHello\n.include-listing code.c\n";

// Takes one issue through every direction: source to viewer and image, viewer back to image, image
// to a second viewer, and image to readable source. The image written beside the first viewer is
// the measure for the others.
TEST_F(VellumBuild, MakesAViewerThatCarriesTheIssue) {
  Write("a.issue", kSource);
  Write("code.c", "int main(void) { return 0; }\n");
  // Bits other than the usual 0755, so that a viewer written with fixed permissions would be
  // noticed.
  std::string probe = Template("probe", 0750);
  RunResult built = Tool({Path("a.issue"), "-o", Path("viewer"), "--template", probe, "--image-out", Path("a.img"),
                          "--depfile", Path("viewer.d")});
  ASSERT_EQ(built.status, 0) << built.err;
  std::vector<uint8_t> image = Bytes(Path("a.img"));
  ASSERT_EQ(image.size(), static_cast<size_t>(kIssueImageSize));

  // The digest comes from the running program and not from its file, which shows that the code
  // finds the image where the builder put it.
  RunResult shown = Run({Path("viewer")});
  EXPECT_EQ(shown.out, Digest(image)) << "the viewer carries exactly the image";
  struct stat info;
  ASSERT_EQ(::stat(Path("viewer").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u) << "the template's permission bits are kept";
  // The listing is named only inside the source. If the dependency file left it out, make would
  // not rebuild the viewer when the listing changes.
  EXPECT_NE(ReadAll(Path("viewer.d")).find(Path("code.c")), std::string::npos);

  RunResult extracted = Tool({"--extract", Path("viewer"), "-o", Path("back.img")});
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  EXPECT_TRUE(Bytes(Path("back.img")) == image);

  // The template here already has an issue in its slot, so the slot must be recognised when filled
  // as well as when empty.
  RunResult fromImage = Tool({"--image", Path("a.img"), "-o", Path("viewer2"), "--template", Path("viewer")});
  ASSERT_EQ(fromImage.status, 0) << fromImage.err;
  EXPECT_EQ(Run({Path("viewer2")}).out, Digest(image)) << "a patched viewer serves as template";

  RunResult dumped = Tool({"--dump", Path("a.img")});
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  // The dump must give back the title as a directive and the listing as its text.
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
  // The folder is recorded in its resolved form, and the temporary folder may itself lie behind a
  // symbolic link; comparing with Path("installed") could then fail.
  char real[PATH_MAX];
  ASSERT_NE(::realpath(Path("installed").c_str(), real), nullptr);
  const std::string installed = real;
  struct Case {
    std::string templ, output, recorded;
  };
  // The order matters: the third and fourth cases build on the viewer that the first one writes.
  // The fourth returns to the first template's folder, and its record must be empty again although
  // its template carries one.
  const Case cases[] = {
      {probe, Path("away/viewer"), installed},
      {probe, Path("installed/beside"), ""},
      {Path("away/viewer"), Path("further/viewer"), installed},
      {Path("away/viewer"), Path("installed/back"), ""},
  };
  for (const Case& c : cases) {
    RunResult built = Tool({Path("a.issue"), "-o", c.output, "--template", c.templ});
    ASSERT_EQ(built.status, 0) << built.err;
    // The probe ends the folder with a newline, so no record shows as an empty line.
    EXPECT_EQ(Run({c.output, "--made-from"}).out, c.recorded + "\n") << c.output;
    // The ten characters are the word, the equals sign, the digit and the blank. They show that
    // recording a folder has not disturbed the issue.
    EXPECT_EQ(Run({c.output}).out.substr(0, 10), "present=1 ") << c.output;
  }
}

TEST_F(VellumBuild, FindsTheTemplateInTheEnvironmentOrBesideItself) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  std::string probe = Template();
  // Start has removed any inherited value, so the variable seen by the tool is this one.
  RunResult viaEnvironment = Tool({Path("a.issue"), "-o", Path("v1")}, {"VELLUM_TEMPLATE=" + probe});
  EXPECT_EQ(viaEnvironment.status, 0) << viaEnvironment.err;
  EXPECT_TRUE(Exists(Path("v1")));

  // A copy of vellum-build with a `vellum` beside it.
  std::vector<uint8_t> tool = Bytes(VELLUM_BUILD);
  // The tool looks beside its own file. Running a copy in the test's folder lets the test decide
  // what stands there.
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("vellum-build"), tool, 0755, error)) << error;
  Template("vellum");
  RunResult beside = Run({Path("vellum-build"), Path("a.issue"), "-o", Path("v2")});
  EXPECT_EQ(beside.status, 0) << beside.err;
  // Both templates are copies of one probe in one folder, and both viewers are written into that
  // folder, so the bytes must agree however the template was found.
  EXPECT_TRUE(Bytes(Path("v1")) == Bytes(Path("v2")));
}

// Without a viewer to build on it says where it looked and how to point it
// at one, and writes nothing.
TEST_F(VellumBuild, SaysWhereItLookedForTheViewer) {
  Write("a.issue", kSource);
  Write("code.c", "x\n");
  // A copy again, this time with no vellum beside it, so that the first case has nothing to find.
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
  // For each way of naming a template the message must give the path that was tried and how it
  // came to be tried, followed by the two ways to name another.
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
  // The output path of the cases below. Since the file exists beforehand, both replacing it and
  // merely emptying it would show.
  Write("old", "previous contents");
  Write("not-a-viewer", "no slot in here");
  std::string probe = Template();
  // Two copies of the probe one after the other make a file with the slot in it twice, where the
  // builder cannot tell which to fill.
  std::vector<uint8_t> twice = Bytes(probe);
  std::vector<uint8_t> again = twice;
  twice.insert(twice.end(), again.begin(), again.end());
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("two-slots"), twice, 0755, error));
  // The images to be refused start from one the tool made itself, so that the changed byte is the
  // only thing wrong with them.
  ASSERT_EQ(Tool({Path("good.issue"), "--image-out", Path("good.img")}).status, 0);
  std::vector<uint8_t> image = Bytes(Path("good.img"));
  // The allowed schemes are 0 to 18, as the message for the broken source says.
  image[kColourSchemeOffset] = 40;
  ASSERT_TRUE(builder::WriteOutputFile(Path("bad.img"), image, 0644, error));
  // Made valid again before the margin is changed, so that the second image has one problem only.
  // 81 is the first margin past the greatest allowed, 80.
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
    // The pieces may stand anywhere on standard error; their order is not checked.
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << m << "\n" << r.err;
    EXPECT_EQ(ReadAll(Path("old")), "previous contents") << c.name;
  }
  // The first and the last place being the same means that the name occurs once. That it occurs at
  // all was shown by the last case above.
  RunResult missing = Tool({Path("nothing.issue"), "--image-out", Path("old")});
  EXPECT_EQ(missing.err.find("nothing.issue"), missing.err.rfind("nothing.issue"))
      << "the missing source is named once: " << missing.err;
  // Unlike building, dumping goes on with a bad value: the source still comes out on standard
  // output, and the exit status tells of the problem.
  RunResult dumped = Tool({"--dump", Path("bad.img")});
  EXPECT_EQ(dumped.status, 1) << "a damaged image is dumped, and its problems reported";
  EXPECT_NE(dumped.out.find(".colours 40"), std::string::npos);
  EXPECT_NE(dumped.err.find("colour scheme is 40"), std::string::npos);
}

// A file named by mistake is refused by its size before it is read, whatever
// role it was given, even with little memory to spare; so is a source whose
// lines could never fit into an issue.
TEST_F(VellumBuild, RefusesAnInputTooLargeBeforeReadingIt) {
  // The shift is done in off_t, since 4 << 30 does not fit into an int. The result, 4294967296, is
  // the number expected in the messages.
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
    // A program that tried to hold 4 GiB in 256 megabytes would run out of memory and give another
    // message than the one expected.
    RunResult r = ToolWithMemory(256, c.args);
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.err;
    for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << m << "\n" << r.err;
    // Guards above all the source of four million lines, where a message for each line too many
    // would flood the screen.
    EXPECT_LT(r.err.size(), 1000u) << c.name << ": one message, not one per line";
    EXPECT_FALSE(Exists(Path("out"))) << c.name;
  }
}

// Memory that runs out all the same is a message and exit status 1, never
// an abort.
TEST_F(VellumBuild, SaysSoWhenMemoryRunsOut) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run with its address space limited";
  Write("good.issue", ".title T\ntext\n");
  // 200 megabytes pass the check on a viewer's size but cannot fit into the 128 the tool is given,
  // so the failure comes from the allocation itself.
  std::string big = Sparse("big-viewer", off_t{200} << 20);  // within the limit of a viewer
  RunResult r = ToolWithMemory(128, {Path("good.issue"), "-o", Path("out"), "--template", big});
  EXPECT_EQ(r.status, 1) << r.err;
  // Compared as a whole: there must be nothing else, such as the text of an uncaught exception.
  EXPECT_EQ(r.err, "vellum-build: out of memory\n");
  EXPECT_FALSE(Exists(Path("out")));
}

// lstat looks at the name itself, so a link can be told from the file it leads to. The struct
// starts as zeros, and a failed call therefore gives a mode that is no kind of file.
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
  // Opened for reading and writing, the FIFO always has a reader, and what is written into it is
  // kept after the tool has closed its end.
  ASSERT_GE(deps, 0);
  Write("real-viewer", "old viewer");
  // The target is relative to the folder of the link. The file behind it starts with mode 0644, so
  // the 0755 expected later must come from the template.
  ASSERT_EQ(::symlink("real-viewer", Path("viewer-link").c_str()), 0);
  Write("image", "old image");
  // Two names for one file: writing in place shows under both, while a new file renamed over the
  // first would leave the second with the old content.
  ASSERT_EQ(::link(Path("image").c_str(), Path("image-too").c_str()), 0);

  // One run writes to all three kinds of output: through the link, into the FIFO and into the file
  // with two names.
  RunResult built = Tool({Path("a.issue"), "-o", Path("viewer-link"), "--template", probe, "--depfile", Path("deps"),
                          "--image-out", Path("image")});
  // Fatal because of what follows: run as root, a tool that renames its output into place would
  // replace /dev/null for the whole machine.
  ASSERT_TRUE(S_ISFIFO(Lstat(Path("deps")).st_mode)) << "the FIFO was replaced; the devices are not tried";
  ASSERT_EQ(built.status, 0) << built.err;
  std::string depfile = Drain(deps);
  ::close(deps);
  // The rule's target is the path as given on the command line, not the file behind the link,
  // since make knows it by that name.
  EXPECT_EQ(depfile.rfind(Path("viewer-link") + ": " + Path("a.issue") + " ", 0), 0u) << depfile;
  EXPECT_TRUE(S_ISLNK(Lstat(Path("viewer-link")).st_mode)) << "the link stays a link";
  EXPECT_EQ(Lstat(Path("real-viewer")).st_mode & 0777, 0755u) << "the viewer has the template's permission bits";
  std::vector<uint8_t> image = Bytes(Path("image"));
  EXPECT_EQ(Run({Path("viewer-link")}).out, Digest(image));
  EXPECT_TRUE(Bytes(Path("image-too")) == image) << "the image's other name sees it too";

  RunResult intoNull = Tool({Path("a.issue"), "--image-out", "/dev/null"});
  EXPECT_EQ(intoNull.status, 0) << intoNull.err;
  EXPECT_TRUE(IsCharacterDevice("/dev/null"));
  // On Linux each write to /dev/full fails for want of space, which gives a write error without
  // filling a disk.
  RunResult intoFull = Tool({Path("a.issue"), "-o", "/dev/full", "--template", probe});
  EXPECT_EQ(intoFull.status, 1);
  EXPECT_EQ(intoFull.err, "vellum-build: /dev/full: cannot write: No space left on device\n");
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));
  // The same dump without a redirection must succeed first, so that the failure after it can only
  // come from the full device.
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
  // With O_RDWR the open does not wait for a writer. O_CLOEXEC matters here: if the tool inherited
  // this descriptor, it would itself hold a reading end, and closing ours would leave it waiting
  // instead of giving it an error.
  int reader = ::open(Path("pipe").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Start and not Run, because the reader has to go while the tool is still writing.
  pid_t pid = Start({VELLUM_BUILD, Path("a.issue"), "-o", Path("pipe"), "--template", probe});
  ASSERT_GT(pid, 0);
  // The viewer is larger than the pipe holds: once its first bytes are
  // there, the tool waits for room, and then the reader goes.
  pollfd ready{reader, POLLIN, 0};
  // Waits up to 10 seconds for the first bytes, so that the reader is not closed before the tool
  // has opened the FIFO.
  int polled = ::poll(&ready, 1, 10000);
  ::close(reader);
  // Comes before the check of polled, so that the tool is collected even when no byte arrived. The
  // limit of 10 seconds keeps a tool that hangs from hanging the test.
  RunResult r = Finish(pid, 10);
  ASSERT_EQ(polled, 1) << r.err;
  // By default a write without a reader ends a program by SIGPIPE, which Finish would report as
  // -1. Status 1 means that the tool took it as a failed write and could name the path.
  EXPECT_EQ(r.status, 1) << "ended by a signal, without a word";
  EXPECT_EQ(r.err, "vellum-build: " + Path("pipe") + ": cannot write: Broken pipe\n");
}

TEST_F(VellumBuild, ExplainsAWrongCommandLine) {
  // Covers a missing input, output or value, two inputs at once, an unknown option and options
  // that do not go together. None of the files exists: the command line must be refused before one
  // is opened.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"a.issue"},
      {"a.issue", "b.issue", "-o", "x"},
      {"--image", "a.img"},
      {"--dump"},
      {"--bogus"},
      {"a.issue", "--image", "b.img", "-o", "x"},
      {"--watch"},
      {"--new"},
      {"--new", "d", "-o", "x"},
      {"--strict", "--image", "a.img", "-o", "x"},
  };
  for (const std::vector<std::string>& args : wrong) {
    RunResult r = Tool(args);
    // Status 2 sets a wrong command line apart from the 1 given for input that is refused.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("usage: vellum-build"), std::string::npos);
  }
  EXPECT_EQ(Tool({"--help"}).status, 0);
}

// A page to build on: the issue slot and a title in an otherwise plain page.
const char* const kPageTemplate =
    "<html><head><title>Template</title></head><body>\n"
    "<script type=\"application/octet-stream\" id=\"vellum-issue\" data-programs=\"plasma glide1\"></script>\n"
    "<script>var page = 1;</script></body></html>\n";

// What reads badly is said on standard error in the form of the errors,
// with the issue built all the same; --strict refuses it as errors and
// leaves the output as it was.
TEST_F(VellumBuild, WarnsAndBuildsUnlessStrict) {
  Write("a.issue", ".title T\n.margin 8\n" + std::string(75, 'w') + "\n[X:NOSUCH]Press X\n");
  Write("page.html", kPageTemplate);
  std::string probe = Template();
  std::vector<std::string> args = {Path("a.issue"), "--template", probe, "--page-template", Path("page.html")};
  // The output comes last so that its path can be exchanged below through args.back().
  args.insert(args.end(), {"-o", Path("viewer")});
  RunResult warned = Tool(args);
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_TRUE(Exists(Path("viewer")));
  // Position 0 means that standard error begins with this warning; the newline in the next check
  // makes the second one start a line of its own.
  EXPECT_EQ(warned.err.find(Path("a.issue") + ":3: warning: the line is 83 columns wide"), 0u) << warned.err;
  EXPECT_NE(warned.err.find("\n" + Path("a.issue") + ":4: warning: the link runs NOSUCH, which the web page does not carry"),
            std::string::npos) << warned.err;

  Write("old", "previous contents");
  // Must precede the push_back, after which the last argument is no longer the output path.
  args.back() = Path("old");
  args.push_back("--strict");
  RunResult strict = Tool(args);
  EXPECT_EQ(strict.status, 1);
  // The text is that of the warning without the word, and the same line number.
  EXPECT_EQ(strict.err.find(Path("a.issue") + ":3: the line is 83 columns wide"), 0u) << strict.err;
  EXPECT_NE(strict.err.find(Path("a.issue") + ":4: the link runs NOSUCH"), std::string::npos) << strict.err;
  EXPECT_EQ(ReadAll(Path("old")), "previous contents");
}

// A link is looked for where the viewer written will look: its own folder,
// then, written away from its template, the template's folder and the
// private folder beside that, then PATH.
TEST_F(VellumBuild, LooksForALinkWhereTheViewerWill) {
  for (const char* folder : {"bin", "libexec", "libexec/vellum", "out", "out/sub"})
    ASSERT_EQ(::mkdir(Path(folder).c_str(), 0755), 0);
  // The name is in small letters while the link has capitals, so the search must also disregard
  // case.
  Write("libexec/vellum/plasma", "", 0755);
  // The page carries no program, which leaves the folders on the disk as the only place to find
  // one.
  Write("page.html", "<script type=\"application/octet-stream\" id=\"vellum-issue\" data-programs=\"\"></script>");
  std::string probe = Template("bin/vellum");
  Write("a.issue", ".title T\n[X:PLASMA]Press X\n[X:GLIDE9]Press X\n");
  RunResult r = Tool({Path("a.issue"), "-o", Path("out/sub/viewer"), "--template", probe, "--page-template", Path("page.html")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, Path("a.issue") + ":3: warning: the link runs GLIDE9, which the web page does not carry and which is "
                   "not found where the viewer looks (" + Path("out/sub") + ", " + Path("bin") + ", " +
                   Path("libexec/vellum") + ") or on PATH; the reader will see \"GLIDE9 not found\"\n");
}

// --new writes an issue that builds with no warning, as a viewer's image
// and as a page, and refuses a folder with anything in it.
TEST_F(VellumBuild, StartsANewIssue) {
  Write("page.html", kPageTemplate);
  RunResult made = Tool({"--new", Path("zine")});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("vellum-build --watch " + Path("zine/zine.issue")), std::string::npos) << made.out;
  std::string source = ReadAll(Path("zine/zine.issue"));
  // The title and the name of the source both come from the folder's name.
  EXPECT_NE(source.find(".title zine\n"), std::string::npos) << source;
  for (const char* wanted : {".include welcome.txt", ".menu-header", ".info"})
    EXPECT_NE(source.find(wanted), std::string::npos) << wanted;
  // The three articles are searched as one text, so that a piece may move from one to another
  // without breaking the test.
  std::string articles = ReadAll(Path("zine/welcome.txt")) + ReadAll(Path("zine/writing.txt")) + ReadAll(Path("zine/programs.txt"));
  for (const char* wanted : {"\\1", "\\2", "\\3", ".include-listing hello.c", "\n-C-", "\n[X:PLASMA]", "\n─────"})
    EXPECT_NE(articles.find(wanted), std::string::npos) << wanted;

  // --strict would turn a warning into a refusal, and the empty standard error is checked as well.
  // With -o the name ends in .html, which asks for a page; that is why no viewer is given as
  // template.
  for (const std::string& output : {std::string("--image-out"), std::string("-o")}) {
    RunResult built = Tool({Path("zine/zine.issue"), "--strict", "--page-template", Path("page.html"), output,
                            Path(output == "-o" ? "zine.html" : "zine.img")});
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.err, "");
  }
  builder::IssueSource issue;
  builder::Diagnostics diagnostics;
  ASSERT_TRUE(builder::ReadIssueSource(Path("zine/zine.issue"), issue, diagnostics));
  // Read back through the library, as the number of sections cannot be seen from the outputs.
  EXPECT_GE(issue.sections.size(), 3u);

  RunResult again = Tool({"--new", Path("zine")});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "vellum-build: " + Path("zine") + " is not empty; give --new a new or empty folder, so that nothing in it is overwritten\n");
  // The refused second run must leave the source as it was, since the user may have edited it by
  // then.
  EXPECT_EQ(ReadAll(Path("zine/zine.issue")), source);

  ASSERT_EQ(::mkdir(Path("empty").c_str(), 0755), 0);
  // The slash at the end must not give the issue an empty name. An existing folder is accepted as
  // long as it is empty.
  EXPECT_EQ(Tool({"--new", Path("empty/")}).status, 0);
  EXPECT_TRUE(Exists(Path("empty/empty.issue")));
  // A plain file is no folder to fill, and folders missing above the new one are not made.
  EXPECT_EQ(Tool({"--new", Path("page.html")}).status, 1);
  EXPECT_EQ(Tool({"--new", Path("no/such/place")}).status, 1);
}

// The page of an issue is the page built on with the image in its slot and
// the issue's title as its own; the same from the source and from the image.
TEST_F(VellumBuild, WritesThePageOfAnIssue) {
  // The title has the characters that HTML gives a meaning, so it must be escaped in the page.
  Write("a.issue", ".title Rock & <Roll>\n.section One\nHello\n");
  Write("page.html", kPageTemplate);
  RunResult fromSource = Tool({Path("a.issue"), "-o", Path("a.html"), "--image-out", Path("a.img"), "--page-template",
                               Path("page.html")});
  ASSERT_EQ(fromSource.status, 0) << fromSource.err;
  std::string page = ReadAll(Path("a.html"));
  std::vector<uint8_t> image = Bytes(Path("a.img"));
  std::string base64 = builder::EncodeBase64(image.data(), image.size());
  // The page expected is put together by hand from the template. The first "Template" in it is the
  // title's text, eight letters long, and the first closing script tag ends the empty slot, so the
  // image's text goes just before that tag.
  std::string expected = kPageTemplate;
  expected.replace(expected.find("Template"), 8, "Rock &amp; &lt;Roll&gt;");
  expected.insert(expected.find("</script>"), base64);
  EXPECT_TRUE(page == expected) << page.substr(0, 300);

  // Builds on a page that already holds an image and a title: both must be replaced and not added
  // to. It also shows that the page may be named in the environment and that .HTM counts as a page
  // in capitals too.
  RunResult fromImage = Tool({"--image", Path("a.img"), "-o", Path("b.HTM")}, {"VELLUM_PAGE_TEMPLATE=" + Path("a.html")});
  ASSERT_EQ(fromImage.status, 0) << fromImage.err;
  EXPECT_TRUE(ReadAll(Path("b.HTM")) == page) << "a page serves as the page to build on";
  ASSERT_EQ(Tool({"--extract", Path("b.HTM"), "-o", Path("back.img")}).status, 0);
  EXPECT_TRUE(Bytes(Path("back.img")) == image);

  Write("plain.html", "<html></html>");
  // No slot and two slots are refused alike, with the template named, as they are for a viewer.
  Write("twice.html", std::string(kPageTemplate) + kPageTemplate);
  for (const char* name : {"plain.html", "twice.html"}) {
    RunResult refused = Tool({"--image", Path("a.img"), "-o", Path("c.html"), "--page-template", Path(name)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(Path(name) + ": "), std::string::npos) << refused.err;
    EXPECT_FALSE(Exists(Path("c.html")));
  }
}

// With no page named, the one installed beside the programs comes first,
// then the build tree's; with neither, one line says where it looked.
TEST_F(VellumBuild, FindsThePageInstalledOrBuilt) {
  Write("a.issue", ".title T\nHello\n");
  ASSERT_EQ(::mkdir(Path("bin").c_str(), 0755), 0);
  std::vector<uint8_t> tool = Bytes(VELLUM_BUILD);
  std::string error;
  ASSERT_TRUE(builder::WriteOutputFile(Path("bin/vellum-build"), tool, 0755, error)) << error;
  // The copy of the tool stands in bin, and the places searched, share/vellum and web, are
  // reckoned from the folder above it.
  std::vector<std::string> args = {Path("bin/vellum-build"), Path("a.issue"), "-o", Path("a.html")};

  RunResult none = Run(args);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "vellum-build: no page to build on: there is no " + Path("share/vellum/vellum.html") +
                          " (installed with the programs) nor " + Path("web/vellum.html") +
                          " (built by make web); run `make web` in the source tree, or name a page with "
                          "--page-template FILE or VELLUM_PAGE_TEMPLATE=FILE\n");
  EXPECT_FALSE(Exists(Path("a.html")));

  // The page of the build tree is put there first and must be used while it is alone. Then the
  // installed one is added and must win. The comment at the start of each tells which was taken.
  ASSERT_EQ(::mkdir(Path("web").c_str(), 0755), 0);
  Write("web/vellum.html", std::string("<!-- built -->") + kPageTemplate);
  ASSERT_EQ(Run(args).status, 0);
  EXPECT_EQ(ReadAll(Path("a.html")).rfind("<!-- built -->", 0), 0u);
  ASSERT_EQ(::mkdir(Path("share").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(Path("share/vellum").c_str(), 0755), 0);
  Write("share/vellum/vellum.html", std::string("<!-- installed -->") + kPageTemplate);
  ASSERT_EQ(Run(args).status, 0);
  EXPECT_EQ(ReadAll(Path("a.html")).rfind("<!-- installed -->", 0), 0u);
}

// The lengths 0 to 4 cover each amount of padding. The last text has high bytes: FF FE 3F split
// into six bits are 63, 63, 56 and 63, written "//4/".
TEST(Base64, EncodesAndDecodesAsTheStandardDoes) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe?", "//4/"}};
  for (const Case& c : cases) {
    std::string bytes = c.bytes;
    EXPECT_EQ(builder::EncodeBase64(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), c.text);
    std::vector<uint8_t> back;
    std::string text = c.text;
    ASSERT_TRUE(builder::DecodeBase64(text, 0, text.size(), back)) << c.text;
    EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
  }
  std::vector<uint8_t> ignored;
  // One text is not a multiple of four long, one has a character outside the alphabet, and one
  // goes on after its padding.
  for (const char* bad : {"Zg=", "Z!==", "Zg==Zg=="}) {
    std::string text = bad;
    EXPECT_FALSE(builder::DecodeBase64(text, 0, text.size(), ignored)) << bad;
  }
}

}  // namespace
