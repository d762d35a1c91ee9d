// Finding programs: GetEnv, FSearch over a directory list and FExpand, and
// the folders the programs and modules that come with this one are kept in.
#pragma once

#include <string>
#include <vector>

namespace pc::dos {

// The value of an environment variable; empty when it is not set.
std::string get_env(const std::string& name);

// The private folder of an installed tree, from the folder of its bin/:
// <prefix>/libexec/vellum holds the example programs and the modules, so
// that nothing but the viewer and the builder stands on the PATH.
constexpr const char* kPrivateFolder = "../libexec/vellum";

// The folders that hold the programs and modules which come with a program
// standing in `own_folder`, in the order they are looked in: `own_folder`
// itself, then its private folder (`own_folder`/../libexec/vellum); then
// the same two of `made_from` (the folder of the viewer that a viewer the
// builder wrote elsewhere was made from), when it is given. Worked out from
// the folders alone, so that a tree unpacked anywhere finds its own; a
// folder that occurs twice is named once, and folders that do not exist are
// left out.
std::vector<std::string> companion_folders(const std::string& own_folder, const std::string& made_from);

// The one lookup of a linked program, for a viewer standing in `own_folder`
// (made from a viewer in `made_from`, or ""): the companion folders, then
// each absolute directory of `dir_list` (a PATH: directories separated by
// ":"). Neither the current directory nor a relative PATH entry ("", ".")
// is looked in, so the folder the reader stands in never decides what runs.
// A name with a directory part is looked for only where it says. Names are
// matched without regard to letter case; directories and other non-files
// are passed over. Returns the host path found (the directory joined with
// the entry's actual name), or "" when none is.
std::string find_program_file(const std::string& name, const std::string& own_folder, const std::string& made_from,
                              const std::string& dir_list);

// find_program_file for this program: its own directory and the folder it
// was made from.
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

// The folder of the viewer this executable was made from, which the builder
// records in a viewer it writes into another folder; "" when none is.
std::string made_from_folder();

// A module that comes with this program (`vellum-sdl.so`, `vellum-png.so`):
// its path in the first companion folder that holds it, else "".
std::string find_module(const std::string& file_name);

}  // namespace pc::dos
