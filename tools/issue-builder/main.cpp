// vellum-build: makes a viewer for an issue, writes and checks issue images,
// and shows what an image or a viewer holds.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tools/issue-builder/diagnostics.h"
#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/image_dump.h"
#include "tools/issue-builder/image_validator.h"
#include "tools/issue-builder/issue_source.h"
#include "tools/issue-builder/viewer_slot.h"
#include "viewer/core/issue_data.h"

namespace {

using namespace builder;

constexpr const char* kUsage =
    "usage: vellum-build SOURCE -o VIEWER [--template VIEWER] [--depfile FILE]\n"
    "       vellum-build SOURCE --image-out IMAGE\n"
    "       vellum-build --image IMAGE -o VIEWER [--template VIEWER]\n"
    "       vellum-build --dump IMAGE\n"
    "       vellum-build --extract VIEWER -o IMAGE\n"
    "The template viewer is --template, else $VELLUM_TEMPLATE, else the vellum beside vellum-build.\n";

struct Options {
  std::string source, output, imageIn, imageOut, dump, extract, templatePath, depfile;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vellum-build: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vellum-build: %s\n", message.c_str());
  return 1;
}

int FailWith(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", FormatDiagnostic(d).c_str());
  return 1;
}

struct OptionSlot {
  const char* name;
  std::string Options::*field;
};

constexpr OptionSlot kOptionsWithValue[] = {
    {"-o", &Options::output},          {"--image", &Options::imageIn},
    {"--image-out", &Options::imageOut}, {"--dump", &Options::dump},
    {"--extract", &Options::extract},  {"--template", &Options::templatePath},
    {"--depfile", &Options::depfile},
};

// 0 when parsed, else the exit code to end with.
int ParseArguments(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return -1;
    }
    const OptionSlot* slot = nullptr;
    for (const OptionSlot& s : kOptionsWithValue)
      if (arg == s.name) slot = &s;
    if (slot) {
      if (i + 1 >= argc) return UsageError(arg + " needs a file name");
      if (!(options.*(slot->field)).empty()) return UsageError(arg + " is given twice");
      options.*(slot->field) = argv[++i];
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

constexpr SizeLimit kImageFileLimit{kIssueImageSize, true, "an issue image is 165984 bytes (36960 + 64512 + 64512)"};
static_assert(kIssueImageSize == 165984, "the rule above names the image size");

bool LoadImageFile(const std::string& path, std::vector<uint8_t>& image, std::string& error) {
  return ReadWholeFile(path, kImageFileLimit, image, error);
}

std::string DepfilePath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool WriteDepfile(const Options& options, const IssueSource& issue, std::string& error) {
  std::string text = DepfilePath(options.output) + ":";
  for (const std::string& input : issue.inputFiles) text += " " + DepfilePath(input);
  text += "\n";
  return WriteOutputFile(options.depfile, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0644,
                             error);
}

int BuildFromSource(const Options& options) {
  IssueSource issue;
  Diagnostics diagnostics;
  std::vector<uint8_t> image;
  if (!ReadIssueSource(options.source, issue, diagnostics)) {
    ReportLineProblems(issue, diagnostics);
    return FailWith(diagnostics);
  }
  if (!BuildImage(issue, image, diagnostics)) return FailWith(diagnostics);
  std::string error;
  if (!options.imageOut.empty() && !WriteOutputFile(options.imageOut, image, 0644, error)) return Fail(error);
  if (!options.output.empty()) {
    std::string templatePath;
    if (!LocateTemplateViewer(options.templatePath, templatePath, error) ||
        !WriteViewer(templatePath, image, options.output, error))
      return Fail(error);
  }
  if (!options.depfile.empty() && !WriteDepfile(options, issue, error)) return Fail(error);
  return 0;
}

int BuildFromImage(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  if (!LoadImageFile(options.imageIn, image, error)) return Fail(error);
  std::vector<ImageProblem> problems = ValidateImage(image.data());
  if (!problems.empty()) return FailWith(DescribeImageProblems(problems, options.imageIn, image.data()));
  std::string templatePath;
  if (!LocateTemplateViewer(options.templatePath, templatePath, error) ||
      !WriteViewer(templatePath, image, options.output, error))
    return Fail(error);
  return 0;
}

int Dump(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  if (!LoadImageFile(options.dump, image, error)) return Fail(error);
  std::string text = DumpImage(image.data());
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return Fail(std::string("standard output: cannot write: ") + std::strerror(errno));
  std::vector<ImageProblem> problems = ValidateImage(image.data());
  if (!problems.empty()) return FailWith(DescribeImageProblems(problems, options.dump, image.data()));
  return 0;
}

int Extract(const Options& options) {
  std::vector<uint8_t> image;
  std::string error;
  if (!ReadViewerImage(options.extract, image, error)) return Fail(error);
  if (image[kBlockCountOffset] == 0) return Fail(options.extract + ": the viewer carries no issue yet");
  if (!WriteOutputFile(options.output, image, 0644, error)) return Fail(error);
  return 0;
}

int RunCommand(int argc, char** argv) {
  Options options;
  int parsed = ParseArguments(argc, argv, options);
  if (parsed != 0) return parsed < 0 ? 0 : parsed;

  int modes = !options.source.empty() + !options.imageIn.empty() + !options.dump.empty() + !options.extract.empty();
  if (modes == 0) return UsageError("give one of SOURCE, --image, --dump or --extract");
  if (modes > 1) return UsageError("give only one of SOURCE, --image, --dump and --extract");
  if (!options.dump.empty()) {
    if (!options.output.empty() || !options.imageOut.empty()) return UsageError("--dump writes to standard output");
    return Dump(options);
  }
  if (!options.extract.empty()) {
    if (options.output.empty()) return UsageError("--extract needs -o IMAGE");
    return Extract(options);
  }
  if (!options.imageIn.empty()) {
    if (options.output.empty()) return UsageError("--image needs -o VIEWER");
    return BuildFromImage(options);
  }
  if (options.output.empty() && options.imageOut.empty()) return UsageError("SOURCE needs -o VIEWER or --image-out IMAGE");
  if (!options.depfile.empty() && options.output.empty()) return UsageError("--depfile goes with -o VIEWER");
  return BuildFromSource(options);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away makes a write fail with a message, rather than
  // end the builder without one.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    return RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}
