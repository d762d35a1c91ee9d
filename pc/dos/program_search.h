// Finding programs: GetEnv, FSearch over a directory list and FExpand.
#pragma once

#include <string>

namespace pc::dos {

// The value of an environment variable; empty when it is not set.
std::string get_env(const std::string& name);

// Looks for the program `name`: in the directory of this program's own
// executable first (so that a build tree works as an installed one does and
// the programs that come with it win), then in each absolute directory of
// `dir_list` (the host PATH: directories separated by ":"). The current
// directory is searched only where it is that own directory: neither it nor
// a relative PATH entry ("", ".") is looked in otherwise. A name with a
// directory part is looked for only where it says. Names are matched
// without regard to letter case; directories and other non-files are
// passed over. Returns the host path found (the directory joined with the
// entry's actual name), or "" when none is.
std::string fsearch(const std::string& name, const std::string& dir_list);

// The search of fsearch for a name without a directory part, for a program
// whose own directory is `own_dir` (the builder asks it for the viewer it
// makes): `own_dir` first, then each absolute directory of `dir_list`.
std::string find_program_from(const std::string& own_dir, const std::string& name, const std::string& dir_list);

// The full form of a name: an absolute host path with "." and ".." folded,
// or for a name with a drive letter "X:\..." in upper case.
std::string fexpand(const std::string& name);

// The directory of this program's executable ("" when it cannot be told).
std::string own_directory();

}  // namespace pc::dos
