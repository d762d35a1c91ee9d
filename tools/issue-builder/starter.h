// A new issue to start from: `vellum-build --new DIR` writes a small issue
// into a new (or empty) folder that shows each form an author needs once
// and builds with no warning.
#pragma once

#include <string>

namespace builder {

// Creates `directory` (or takes it when it is an empty folder) and writes
// the starter into it: `<name>.issue` (the name is the folder's) and one
// file per article, and the listing they pull in. False with one line in
// `error` when the folder is there and not empty, or it cannot be made;
// nothing of what was there changes. `sourcePath` is the path.
bool WriteStarter(const std::string& directory, std::string& sourcePath, std::string& error);

}  // namespace builder
