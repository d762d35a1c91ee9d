// vellum-build --watch: the issue open in this terminal while it is being
// written. The builder runs the viewer (the template viewer) with the first
// build and watches the folders of the source and of every file it pulls in
// (inotify: nothing runs between saves). Each save that builds is handed to
// the running viewer, which keeps the reader's place; a save that does not
// build leaves the last good issue on the screen and its first error on the
// bottom row. With -o, every good build is written there too. The watch
// ends with the viewer (Q), with its exit status.
#pragma once

#include "tools/issue-builder/issue_build.h"

namespace builder {

// The exit status: the viewer's, 1 when the first build fails or the
// viewer cannot be started, 2 with no terminal to show it in.
int WatchIssue(const BuildRequest& request);

}  // namespace builder
