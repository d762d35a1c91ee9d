// vellum-build: makes a viewer or a web page for an issue, starts a new
// issue, watches one as it is written, writes and checks issue images, and
// shows what an image, a viewer or a page holds.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/image_dump.h"
#include "tools/issue-builder/image_validator.h"
#include "tools/issue-builder/issue_build.h"
#include "tools/issue-builder/page_slot.h"
#include "tools/issue-builder/starter.h"
#include "tools/issue-builder/viewer_slot.h"
#include "tools/issue-builder/watch.h"
#include "viewer/core/issue_data.h"

namespace {

using namespace builder;

// Help goes to standard output with status 0. UsageError prints the same text to standard error
// after its message, with status 2.
constexpr const char* kUsage =
    "usage: vellum-build SOURCE -o VIEWER|PAGE.html [--strict] [--depfile FILE]\n"
    "       vellum-build SOURCE --image-out IMAGE [--strict]\n"
    "       vellum-build --watch SOURCE [-o VIEWER|PAGE.html] [--strict]\n"
    "       vellum-build --new DIR\n"
    "       vellum-build --image IMAGE -o VIEWER|PAGE.html\n"
    "       vellum-build --dump IMAGE\n"
    "       vellum-build --extract VIEWER|PAGE.html -o IMAGE\n"
    "-o NAME.html (or .htm) writes the web page, any other -o a viewer.\n"
    "--watch shows SOURCE in this terminal and builds it again at every save.\n"
    "--new DIR writes a small issue to start from into a new or empty folder.\n"
    "--strict makes every warning an error.\n"
    "The viewer built on: --template VIEWER, else $VELLUM_TEMPLATE, else the\n"
    "vellum beside vellum-build. The page built on: --page-template FILE, else\n"
    "$VELLUM_PAGE_TEMPLATE, else ../share/vellum/vellum.html beside vellum-build\n"
    "(installed), else ../web/vellum.html (the build tree's, from make web).\n";

// An empty string means the option was not given. RunCommand counts the modes by this and
// ParseArguments finds repeated options by it, so an option given an empty value counts as absent.
struct Options {
  std::string source, output, imageIn, imageOut, dump, extract, templatePath, pageTemplate, depfile, newIssue;
  bool watch = false, strict = false;
};

// Returns the exit code as well as printing, so a caller can end with one return statement. 2
// stands for a wrong command line, while Fail and FailWith return 1 for work that was tried and
// failed.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "vellum-build: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vellum-build: %s\n", message.c_str());
  return 1;
}

int FailWith(const Diagnostics& diagnostics) {
  PrintDiagnostics(diagnostics);
  return 1;
}

// Ties an option's name to the Options member its value goes into, through a pointer to member, so
// that one loop can fill them all.
struct OptionSlot {
  const char* name;
  std::string Options::*field;
};

// A new option with a value needs a member in Options and a row here. Names are compared whole, so
// --image and --image-out do not clash, and a joined form such as --image=FILE matches no row and
// ends as an unknown option.
constexpr OptionSlot kOptionsWithValue[] = {
    {"-o", &Options::output},
    {"--image", &Options::imageIn},
    {"--image-out", &Options::imageOut},
    {"--dump", &Options::dump},
    {"--extract", &Options::extract},
    {"--template", &Options::templatePath},
    {"--page-template", &Options::pageTemplate},
    {"--depfile", &Options::depfile},
    {"--new", &Options::newIssue},
};

struct FlagSlot {
  const char* name;
  bool Options::*field;
};

constexpr FlagSlot kFlags[] = {{"--watch", &Options::watch}, {"--strict", &Options::strict}};

// 0 when parsed, else the exit code to end with (-1: done, status 0).
int ParseArguments(int argc, char** argv, Options& options) {
  // Options and the source may come in any order. Parsing ends at the first mistake or request for
  // help, so what follows is not looked at.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return -1;
    }
    const OptionSlot* slot = nullptr;
    for (const OptionSlot& s : kOptionsWithValue)
      if (arg == s.name) slot = &s;
    const FlagSlot* flag = nullptr;
    for (const FlagSlot& f : kFlags)
      if (arg == f.name) flag = &f;
    if (slot) {
      // The next argument is taken as the value whatever it looks like: "-o --strict" names an
      // output called "--strict" and does not set the flag.
      if (i + 1 >= argc) return UsageError(arg + (slot->field == &Options::newIssue ? " needs a folder" : " needs a file name"));
      if (!(options.*(slot->field)).empty()) return UsageError(arg + " is given twice");
      options.*(slot->field) = argv[++i];
    } else if (flag) {
      // A flag given twice has the same effect as once, so there is no check for repeats as there
      // is for options with a value.
      options.*(flag->field) = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (options.source.empty()) {
      options.source = arg;
    } else {
      return UsageError("more than one source file given");
    }
  }
  return 0;
}

// Carries over what a build needs. The modes and the watch flag stay behind, because RunCommand
// has acted on them by the time a request is made.
BuildRequest RequestOf(const Options& options) {
  BuildRequest request;
  request.source = options.source;
  request.output = options.output;
  request.imageOut = options.imageOut;
  request.depfile = options.depfile;
  request.templatePath = options.templatePath;
  request.pageTemplate = options.pageTemplate;
  request.strict = options.strict;
  return request;
}

// The text is the rule a user is shown, with the size written out by hand. The assertion below
// stops the build of this program when the constant changes and the text does not.
constexpr SizeLimit kImageFileLimit{kIssueImageSize, true, "an issue image is 165984 bytes (36960 + 64512 + 64512)"};
static_assert(kIssueImageSize == 165984, "the rule above names the image size");

bool LoadImageFile(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
  return ReadWholeFile(path, kImageFileLimit, image, error);
}

// Building and writing are separate steps: nothing is handed to WriteOutputs until BuildSource
// reports success, and warnings are printed before any write can fail.
int BuildFromSource(const Options& options) {
  BuildRequest request = RequestOf(options);
  BuildResult result = BuildSource(request, ProgramPlacesFor(request));
  if (!result.built) return FailWith(result.diagnostics);
  PrintDiagnostics(result.diagnostics);  // the warnings: the issue is built all the same
  std::string error;
  if (!WriteOutputs(request, result, error)) return Fail(error);
  return 0;
}

// Puts a finished image into a viewer or page. There is no source to take the title from, so it is
// read from the image's own blocks, after validation.
int BuildFromImage(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  if (!LoadImageFile(options.imageIn, image, error)) return Fail(error);
  // ValidateImage gets a bare pointer and no length, so the size limit applied by LoadImageFile
  // has to come first.
  std::vector<ImageProblem> problems = ValidateImage(image.data());
  if (!problems.empty()) return FailWith(DescribeImageProblems(problems, options.imageIn, image.data()));
  FixedString<kTitleCapacity> title = IssueTitle(BlocksOf(image.data()));
  if (!WriteIssueFile(RequestOf(options), image, std::vector<uint8_t>(title.Chars, title.Chars + title.Length),
                      options.output, error))
    return Fail(error);
  return 0;
}

// The text is printed before the image is validated, so a faulty image can still be looked at. Its
// problems then follow on standard error and make the status 1.
int Dump(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  if (!LoadImageFile(options.dump, image, error)) return Fail(error);
  std::string text = DumpImage(image.data());
  // Output is buffered, so a full disk or a closed pipe may show only when it is flushed. Flushing
  // here lets the failure reach the exit status.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return Fail(std::string("standard output: cannot write: ") + std::strerror(errno));
  std::vector<ImageProblem> problems = ValidateImage(image.data());
  if (!problems.empty()) return FailWith(DescribeImageProblems(problems, options.dump, image.data()));
  return 0;
}

int Extract(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  // The name alone decides how the file is read: NAME.html and NAME.htm as a page, anything else
  // as a viewer.
  if (IsPageName(options.extract)) {
    if (!ReadPageImage(options.extract, image, error)) return Fail(error);
  } else {
    if (!ReadViewerImage(options.extract, image, error)) return Fail(error);
    // A block count of 0 marks a viewer with no issue in it. ReadPageImage makes the matching
    // check for pages itself, by an empty slot.
    if (image[kBlockCountOffset] == 0) return Fail(options.extract + ": the viewer carries no issue yet");
  }
  if (!WriteOutputFile(options.output, image, 0644, error)) return Fail(error);
  return 0;
}

int NewIssue(const Options& options) {
  std::string source, error;
  if (!WriteStarter(options.newIssue, source, error)) return Fail(error);
  std::printf("vellum-build: a new issue in %s: %s and its articles.\n"
              "See it as you write:  vellum-build --watch %s\n"
              "Its web page:         vellum-build %s -o page.html\n",
              options.newIssue.c_str(), source.c_str(), source.c_str(), source.c_str());
  return 0;
}

// Checks run from general to particular. Once exactly one mode is known to be given, each branch
// below need only refuse the options that do not suit it, and the last lines can take SOURCE as
// given.
int RunCommand(int argc, char** argv) {
  Options options;
  int parsed = ParseArguments(argc, argv, options);
  // -1 means help was shown, which is a success, so it becomes status 0. A positive value is
  // already the exit code.
  if (parsed != 0) return parsed < 0 ? 0 : parsed;

  // Each test adds 0 or 1. "a.issue --dump b.img" gives 2 and is refused, and "--strict" alone
  // gives 0.
  int modes = !options.source.empty() + !options.imageIn.empty() + !options.dump.empty() + !options.extract.empty() +
              !options.newIssue.empty();
  if (modes == 0) return UsageError("give one of SOURCE, --new, --image, --dump or --extract");
  if (modes > 1) return UsageError("give only one of SOURCE, --new, --image, --dump and --extract");
  if (options.watch && options.source.empty()) return UsageError("--watch needs SOURCE");
  if (options.strict && options.source.empty()) return UsageError("--strict goes with SOURCE");
  if (!options.newIssue.empty()) {
    if (!options.output.empty() || !options.imageOut.empty()) return UsageError("--new writes into its folder");
    return NewIssue(options);
  }
  if (!options.dump.empty()) {
    if (!options.output.empty() || !options.imageOut.empty()) return UsageError("--dump writes to standard output");
    return Dump(options);
  }
  if (!options.extract.empty()) {
    if (options.output.empty()) return UsageError("--extract needs -o IMAGE");
    return Extract(options);
  }
  if (!options.imageIn.empty()) {
    if (options.output.empty()) return UsageError("--image needs -o VIEWER or -o PAGE.html");
    return BuildFromImage(options);
  }
  // Tested before an output is demanded, since watching may go without -o.
  if (options.watch) {
    if (!options.depfile.empty()) return UsageError("--depfile is for builds that run once");
    return WatchIssue(RequestOf(options));
  }
  // Either output is enough, and both may be given for one build.
  if (options.output.empty() && options.imageOut.empty())
    return UsageError("SOURCE needs -o VIEWER, -o PAGE.html or --image-out IMAGE");
  if (!options.depfile.empty() && options.output.empty()) return UsageError("--depfile goes with -o");
  return BuildFromSource(options);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away makes a write fail with a message, rather than
  // end the builder without one.
  std::signal(SIGPIPE, SIG_IGN);
  // Running out of memory anywhere in the work ends with the usual message and status 1. Other
  // exceptions are not caught here.
  try {
    return RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}
