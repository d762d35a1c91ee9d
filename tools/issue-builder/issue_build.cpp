/*
 * Carries one build from the source text to the files written. BuildSource reads the source, lays
 * out the image and collects warnings, stopping at the first stage that fails; WriteOutputs then
 * writes the image, the viewer or page, and the depfile from that result. ProgramPlacesFor comes
 * before both, as the warnings need to know where linked programs are looked for.
 */
#include "tools/issue-builder/issue_build.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "tools/issue-builder/file_io.h"
#include "tools/issue-builder/image_builder.h"
#include "tools/issue-builder/made_from_record.h"
#include "tools/issue-builder/page_slot.h"
#include "tools/issue-builder/viewer_slot.h"

namespace builder {

namespace {

// Falls back to the unresolved folder when realpath fails, for example because the folder does not
// exist yet.
std::string AbsoluteDirectoryOf(const std::string& path) {
  char resolved[PATH_MAX];
  std::string directory = DirectoryOf(path);
  return ::realpath(directory.c_str(), resolved) ? std::string(resolved) : directory;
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

bool WriteDepfile(const BuildRequest& request, const IssueSource& issue, std::string& error) {
  std::string text = DepfilePath(request.output) + ":";
  for (const std::string& input : issue.inputFiles) text += " " + DepfilePath(input);
  text += "\n";
  return WriteOutputFile(request.depfile, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0644, error);
}

}  // namespace

ProgramPlaces ProgramPlacesFor(const BuildRequest& request) {
  ProgramPlaces places;
  // The viewer that will show the issue: the one written, else the template
  // itself (a page's links, an image's, the watch's viewer).
  bool writesViewer = !request.output.empty() && !IsPageName(request.output);
  // Failures here go no further than `error`; WriteIssueFile locates the template again and
  // reports them.
  std::string templatePath = FindTemplateViewer(request.templatePath), error;
  std::vector<uint8_t> templateFile;
  ReadWholeFile(templatePath, kViewerFileLimit, templateFile, error);
  places.viewerDirectory = AbsoluteDirectoryOf(writesViewer ? request.output : templatePath);
  places.madeFrom = writesViewer ? MadeFromFor(templateFile, templatePath, request.output) : RecordedMadeFrom(templateFile);
  const char* path = std::getenv("PATH");
  places.path = path ? path : "";
  std::string page;
  if (LocatePageTemplate(request.pageTemplate, page, error)) places.carried = PageProgramNames(page);
  return places;
}

BuildResult BuildSource(const BuildRequest& request, const ProgramPlaces& places) {
  BuildResult result;
  if (!ReadIssueSource(request.source, result.issue, result.diagnostics)) {
    ReportLineProblems(result.issue, result.diagnostics);
    return result;
  }
  if (!BuildImage(result.issue, result.image, result.diagnostics)) return result;
  // Replaces the list, so a good build carries warnings alone.
  result.diagnostics = IssueWarnings(result.issue, result.image.data(), places);
  if (request.strict && !result.diagnostics.empty()) {
    // With the warning mark cleared they count as errors, and `built` stays false.
    for (Diagnostic& d : result.diagnostics) d.warning = false;
    return result;
  }
  result.built = true;
  return result;
}

bool WriteIssueFile(const BuildRequest& request, const std::vector<uint8_t>& image, const std::vector<uint8_t>& title,
                    const std::string& output, std::string& error) {
  std::string templatePath;
  if (IsPageName(output))
    return LocatePageTemplate(request.pageTemplate, templatePath, error) &&
           WritePage(templatePath, image, title, output, error);
  return LocateTemplateViewer(request.templatePath, templatePath, error) &&
         WriteViewer(templatePath, image, output, error);
}

// Stops at the first failure, so files written before it remain. The depfile comes last and is
// written only once the outputs it speaks for exist.
bool WriteOutputs(const BuildRequest& request, const BuildResult& result, std::string& error) {
  if (!request.imageOut.empty() && !WriteOutputFile(request.imageOut, result.image, 0644, error)) return false;
  if (!request.output.empty() && !WriteIssueFile(request, result.image, result.issue.title.text, request.output, error))
    return false;
  return request.depfile.empty() || WriteDepfile(request, result.issue, error);
}

void PrintDiagnostics(const Diagnostics& diagnostics) {
  for (const Diagnostic& d : diagnostics) std::fprintf(stderr, "%s\n", FormatDiagnostic(d).c_str());
}

}  // namespace builder
