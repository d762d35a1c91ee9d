// Finding programs: GetEnv, FSearch over a directory list and FExpand.
#pragma once

#include <string>

namespace pc::dos {

// The value of an environment variable; empty when it is not set.
std::string get_env(const std::string& name);

// Looks for `name` in the current directory, then in each directory of
// `dir_list` (the host PATH: directories separated by ":"), then beside this
// program's own executable, so that a build tree works as an installed one
// does. Names are matched without regard to letter case; directories and
// other non-files are passed over. Returns the host path found (a directory
// of the list joined with the entry's actual name), or "" when none is.
std::string fsearch(const std::string& name, const std::string& dir_list);

// The full form of a name: an absolute host path with "." and ".." folded,
// or for a name with a drive letter "X:\..." in upper case.
std::string fexpand(const std::string& name);

// The directory of this program's executable ("" when it cannot be told).
std::string own_directory();

}  // namespace pc::dos
