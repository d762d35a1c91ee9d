// The page's program. Before the viewer starts: the settings the page's
// address gives (its upper-case parameters, the environment of the
// programs on Linux), the page's disk with the programs it carries in /bin,
// and the page's printer, a file downloaded at the end of each job.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/dos/program_table.h"

int vellum_main(int argc, char** argv);
int frontpic_main(int argc, char** argv);
int discfill_main(int argc, char** argv);
int hueroll_main(int argc, char** argv);
int glide1_main(int argc, char** argv);
int glide2_main(int argc, char** argv);
int glide3_main(int argc, char** argv);
int glide4_main(int argc, char** argv);
int plasma_main(int argc, char** argv);

// "NAME=VALUE" lines of the address's settings.
EM_JS(char*, page_settings, (), { return allocateUTF8(VellumPage.settings()); });

namespace {

struct CarriedProgram {
  const char* name;
  pc::dos::ProgramEntry entry;
};

const CarriedProgram kCarried[] = {
    {"frontpic", frontpic_main}, {"discfill", discfill_main}, {"hueroll", hueroll_main},
    {"glide1", glide1_main},     {"glide2", glide2_main},     {"glide3", glide3_main},
    {"glide4", glide4_main},     {"plasma", plasma_main},
};

constexpr const char* kProgramDirectory = "/bin";
constexpr const char* kPrinterFile = "/print/vellum.prn";
constexpr const char* kReaderDirectory = "/home/reader";

void ApplyPageSettings() {
  char* lines = page_settings();
  std::string text = lines ? lines : "";
  std::free(lines);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t equals = line.find('=');
    if (equals != std::string::npos && equals > 0)
      setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
    start = end + 1;
  }
}

// Each carried program is a file of /bin, found by the search as on Linux,
// and an entry in the table that starts it.
void PutProgramsOnDisk() {
  mkdir(kProgramDirectory, 0755);
  for (const CarriedProgram& p : kCarried) {
    std::string path = std::string(kProgramDirectory) + "/" + p.name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
    chmod(path.c_str(), 0755);
    pc::dos::register_program(p.name, p.entry);
  }
  setenv("PATH", kProgramDirectory, 1);
}

void SetUpReader() {
  mkdir("/home", 0755);
  mkdir(kReaderDirectory, 0755);
  setenv("HOME", kReaderDirectory, 1);
  if (chdir(kReaderDirectory) != 0) std::perror(kReaderDirectory);
  mkdir("/print", 0755);
  setenv("VELLUM_PRINTER", kPrinterFile, 0);  // unless the address names another
}

}  // namespace

int main(int argc, char** argv) {
  SetUpReader();
  PutProgramsOnDisk();
  ApplyPageSettings();
  return vellum_main(argc, argv);
}
