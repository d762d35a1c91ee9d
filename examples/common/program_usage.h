// --help and --version, the one argument every example program takes
// besides its own: the usage or the version goes to standard output
// before the machine starts, so the terminal is never touched.
#pragma once

namespace examples {

// True when the one argument is --help or --version and has been
// answered; main() then returns 0. `name` is the program's own name.
bool answer_help_or_version(int argc, char** argv, const char* name);

}  // namespace examples
