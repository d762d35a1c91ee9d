#include "viewer/output/text_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/exit_chain.h"
#include "pc/settings.h"
#include "viewer/output/save_file.h"

bool IssueGoesToStandardOutput() {
  if (isatty(STDOUT_FILENO)) return false;
  pc::Settings settings;
  std::string error;
  if (!pc::read_settings(settings, error)) return false;  // the start-up reports it
  // An explicit display, a key script or a snapshot is a run to be shown
  // or tested, whatever standard output is.
  return settings.display == pc::Display::Auto && settings.keys.empty() && settings.snapshot.empty();
}

void TextOutputStartUp() { SaveFileStartUp(); }

void WriteIssueToStandardOutput() {
  // A pipe whose reader has gone reports it as a write error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  int error = 0;
  if (!WriteWholeIssue(STDOUT_FILENO, error) && error != EPIPE) {
    pc::finish_program();
    std::fprintf(stderr, "vellum: cannot write the issue to standard output: %s\n", std::strerror(error));
    pc::terminate(1);
  }
  pc::terminate(0);
}
