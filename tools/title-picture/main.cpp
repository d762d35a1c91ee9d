// Writes FRONTPIC's title picture as a C++ source file: the run records of
// the artwork, ready to be compiled into the program's initialised data.
#include <cstdio>

#include "tools/title-picture/run_length.h"
#include "tools/title-picture/title_artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: title-picture OUTPUT.cpp\n");
    return 2;
  }
  std::vector<RunRecord> runs = encode_runs(render_title_artwork(), 1);
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out, "// Made by tools/title-picture at build time: do not edit.\n");
  std::fprintf(out, "#include \"examples/frontpic/title_picture.h\"\n\n");
  std::fprintf(out, "namespace frontpic {\n\nconst run_record title_picture[] = {\n");
  for (size_t i = 0; i < runs.size(); ++i)
    std::fprintf(out, "%s{0x%04X, 0x%04X},%s", i % 6 == 0 ? "    " : "", runs[i].colour, runs[i].count,
                 i % 6 == 5 || i + 1 == runs.size() ? "\n" : " ");
  std::fprintf(out, "};\n\n}  // namespace frontpic\n");
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
