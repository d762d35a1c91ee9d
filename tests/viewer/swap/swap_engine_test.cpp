#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/dos/dos_drives.h"
#include "pc/dos/dos_exec.h"
#include "pc/dos/memory_block.h"
#include "pc/ems/ems.h"
#include "pc/exit_chain.h"
#include "tests/support/machine_guard.h"
#include "tests/support/temp_dir.h"
#include "viewer/swap/swap_engine.h"

namespace {

using test_support::TempDir;

constexpr int kNoEms = 0;
constexpr int kWithEms = 1024;

// A machine whose swap area is exactly `size` bytes, filled with a pattern.
class SwapFixture {
 public:
  SwapFixture(int ems_kb, uint32_t size) : guard_(settings(ems_kb)) {
    SwapEngineStartUp();
    top_ = SwapBoundary() + size;
    uint32_t state_end = pc::dos::heap_top();
    uint32_t seed = size;
    for (uint8_t* p = pc::dos::at(state_end); p < top_; ++p) {
      seed = seed * 1103515245u + 12345u;
      *p = static_cast<uint8_t>(seed >> 16);
    }
  }

  // The swap area as SwapExec must bring it back (the engine's own record,
  // which SwapInit fills, lies in it too).
  void snapshot() { before_.assign(SwapBoundary(), top_); }

  uint8_t* top() const { return top_; }
  std::string swap_file() const { return dir_ / "zkswap1.$$$"; }
  ShortString swap_name() const { return Str("C:\\zkswap1.$$$"); }
  const TempDir& dir() const { return dir_; }
  bool memory_unchanged() const { return !before_.empty() && std::memcmp(before_.data(), SwapBoundary(), before_.size()) == 0; }

  static ShortString probe() { return Str(CHILD_PROBE_PATH); }

 private:
  pc::Settings settings(int ems_kb) {
    pc::Settings s;
    s.ems_kb = ems_kb;
    s.swap_dir = dir_.path();
    return s;
  }

  TempDir dir_;
  pc::MachineGuard guard_;
  uint8_t* top_ = nullptr;
  std::vector<uint8_t> before_;
};

int free_ems_pages() {
  pc::Regs r;
  r.ah = 0x42;
  pc::int67(r);
  return r.bx();
}

off_t file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Page counts, chunking and the memory brought back byte for byte, through
// a child that really runs.
TEST(SwapEngine, ExpandedMemoryPagesForExactSizes) {
  struct Case {
    uint32_t size;
    int pages;
  } cases[] = {{16384, 1}, {16385, 2}, {65537, 5}};
  for (const Case& c : cases) {
    SwapFixture f(kWithEms, c.size);
    int free_before = free_ems_pages();
    ASSERT_TRUE(SwapInit(f.top(), f.swap_name())) << c.size;
    EXPECT_TRUE(Swap->EmsInUse);
    EXPECT_FALSE(test_support::exists(f.swap_file())) << "no file while expanded memory serves";
    EXPECT_EQ(free_before - free_ems_pages(), c.pages) << c.size;
    f.snapshot();
    EXPECT_EQ(SwapExec(SwapFixture::probe(), Str("exit 0")), 0);
    EXPECT_TRUE(f.memory_unchanged()) << c.size;
    // The last page holds the last byte of the area at its own offset.
    pc::Regs r;
    r.ah = 0x44, r.al = 0;
    r.set_bx(static_cast<uint16_t>(c.pages - 1));
    r.set_dx(Swap->EmsHandle);
    pc::int67(r);
    ASSERT_EQ(r.ah, pc::kEmsOk);
    uint32_t last = c.size - 1;
    EXPECT_EQ(pc::ems_frame(Swap->PageFrame)[last % 16384], SwapBoundary()[last]);
    SwapDone();
    EXPECT_FALSE(Swap->EmsInUse);
    EXPECT_EQ(free_ems_pages(), free_before);
  }
}

// True when some open file holds a lock on `path`: another viewer sees the
// file as in use.
bool locked_by_another(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

TEST(SwapEngine, SwapFileHoldsTheAreaAndIsGoneAfterSwapDone) {
  for (uint32_t size : {16384u, 16385u, 65537u}) {
    SwapFixture f(kNoEms, size);
    ASSERT_TRUE(SwapInit(f.top(), f.swap_name())) << size;
    EXPECT_TRUE(Swap->SwapFileInUse);
    EXPECT_TRUE(locked_by_another(f.swap_file())) << "a file in use holds its lock";
    struct stat st;
    ASSERT_EQ(stat(f.swap_file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    f.snapshot();
    EXPECT_EQ(SwapExec(SwapFixture::probe(), Str("exit 0")), 0);
    EXPECT_EQ(file_size(f.swap_file()), static_cast<off_t>(size));
    EXPECT_TRUE(f.memory_unchanged()) << size;
    SwapDone();
    EXPECT_FALSE(test_support::exists(f.swap_file()));
    EXPECT_FALSE(Swap->SwapFileInUse);
  }
}

// The free space of the drive the name names (else the current drive's)
// must exceed the swap size.
TEST(SwapEngine, FreeSpaceMustExceedTheSwapSize) {
  struct Case {
    const char* name;
    int32_t free_on_c, free_on_host;
    bool accepted;
  } cases[] = {
      {"C:\\zkswap1.$$$", 20000, 1 << 30, false},
      {"C:\\zkswap1.$$$", 20001, 0, true},
      {"zkswap1.$$$", 1 << 30, 20000, false},
      {"zkswap1.$$$", 0, 20001, true},
      {"Q:\\zkswap1.$$$", 1 << 30, 1 << 30, false},
      {"", 1 << 30, 1 << 30, false},
  };
  for (const Case& c : cases) {
    SwapFixture f(kNoEms, 20000);
    test_support::InDirectory in(f.dir().path());
    pc::dos::set_free_space(2, c.free_on_c);
    pc::dos::set_free_space(pc::kHostDrive, c.free_on_host);
    EXPECT_EQ(SwapInit(f.top(), Str(c.name)), c.accepted) << c.name << " " << c.free_on_c;
    EXPECT_EQ(test_support::exists(f.swap_file()), c.accepted);
    if (c.accepted) SwapDone();
  }
}

TEST(SwapEngine, OnePreparationAtATime) {
  SwapFixture f(kNoEms, 20000);
  EXPECT_FALSE(SwapInit(SwapBoundary(), f.swap_name()));  // nothing above the boundary
  ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
  uint16_t handle = Swap->SwapFileHandle;
  EXPECT_FALSE(SwapInit(f.top() + 100, Str("C:\\zkswap2.$$$")));
  EXPECT_EQ(Swap->SwapSize, 20000);
  EXPECT_EQ(Swap->SwapFileHandle, handle);
  EXPECT_TRUE(EqualText(Swap->SwapFileName, "C:\\zkswap1.$$$"));
  EXPECT_FALSE(test_support::exists(f.dir() / "zkswap2.$$$"));
  SwapDone();
  f.snapshot();
  EXPECT_EQ(SwapExec(SwapFixture::probe(), Str("exit 0")), kSwapOutFailed);  // nothing prepared
}

TEST(SwapEngine, ExpandedMemoryNotAllowedOrTooSmallFallsBackToTheFile) {
  {
    SwapFixture f(kWithEms, 20000);
    Swap->EmsAllowed = false;
    ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
    EXPECT_TRUE(Swap->SwapFileInUse);
    SwapDone();
  }
  {
    SwapFixture f(16, 20000);  // one page: too few
    ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
    EXPECT_FALSE(Swap->EmsInUse);
    EXPECT_TRUE(Swap->SwapFileInUse);
    SwapDone();
  }
}

// A start failure comes back unchanged and the memory is as it was.
TEST(SwapEngine, ExecErrorIsReturnedAndMemoryRestored) {
  for (int ems : {kNoEms, kWithEms}) {
    SwapFixture f(ems, 40000);
    ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
    f.snapshot();
    EXPECT_EQ(SwapExec(Str("/nonexistent/prog"), Str("")), 2);
    EXPECT_TRUE(f.memory_unchanged());
    SwapDone();
  }
}

// A failing swap-out runs nothing and leaves the viewer as it was.
TEST(SwapEngine, SwapOutFailureRunsNothing) {
  SwapFixture f(kWithEms, 40000);
  ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
  pc::ems_fail_maps_after(1);
  std::string marker = f.dir() / "ran";
  ShortString line = Str("args ");
  AppendText(line, marker.c_str());
  f.snapshot();
  EXPECT_EQ(SwapExec(SwapFixture::probe(), line), kSwapOutFailed);
  EXPECT_FALSE(test_support::exists(marker));
  EXPECT_EQ(pc::dos::block_size(), pc::dos::kBlockBytes);
  EXPECT_TRUE(f.memory_unchanged());
  SwapDone();
}

// While the child runs the block's pages above the resident part are given
// back: the child sees none of them resident in its parent.
TEST(SwapEngine, BlockIsReleasedWhileTheChildRuns) {
  SwapFixture f(kNoEms, 300000);
  test_support::InDirectory in(f.dir().path());  // a short name in the tail, wherever the folder is
  std::string report = f.dir() / "rss";
  char line[200];
  std::snprintf(line, sizeof line, "rss %lx rss", reinterpret_cast<unsigned long>(SwapBoundary() + 65536));
  // Run beside the resident viewer, the child sees the pages in use.
  ASSERT_EQ(pc::dos::exec_program(CHILD_PROBE_PATH, line), 0);
  std::string beside = test_support::read_file(report);
  EXPECT_GT(std::atoi(beside.c_str()), 200) << beside;
  ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
  f.snapshot();
  ASSERT_EQ(SwapExec(SwapFixture::probe(), Str(line)), 0);
  EXPECT_EQ(test_support::read_file(report), "0\n");
  EXPECT_TRUE(f.memory_unchanged());
  SwapDone();
}

// The command tail DOS hands over holds at most 126 characters.
TEST(SwapEngine, CommandLineIsCutTo126Characters) {
  SwapFixture f(kWithEms, 20000);
  test_support::InDirectory in(f.dir().path());  // a short name in the tail, wherever the folder is
  std::string out = "args";
  std::string line = "args " + out + " ";
  line += std::string(130 - line.size(), 'a');
  ASSERT_EQ(line.size(), 130u);
  ASSERT_TRUE(SwapInit(f.top(), f.swap_name()));
  f.snapshot();
  ASSERT_EQ(SwapExec(SwapFixture::probe(), Str(line.c_str())), 0);
  SwapDone();
  EXPECT_EQ(test_support::read_file(f.dir() / out), std::string(126 - (out.size() + 6), 'a') + "\n");
}

using SwapEngineDeathTest = ::testing::Test;

// The swap file cut short under the viewer: the memory cannot come back,
// and the one line on stderr names the file.
TEST(SwapEngineDeathTest, UnreadableSwapFileEndsWith254) {
  TempDir marker_dir;
  std::string swap_file = marker_dir / "zkswap1.$$$";
  EXPECT_EXIT(
      {
        pc::Settings s;
        s.ems_kb = 0;
        s.swap_dir = marker_dir.path();
        pc::MachineGuard guard(s);
        SwapEngineStartUp();
        if (!SwapInit(SwapBoundary() + 70000, Str("C:\\zkswap1.$$$"))) std::exit(1);
        test_support::InDirectory in(marker_dir.path());  // a short name in the tail
        ShortString line = Str("truncate zkswap1.$$$");
        SwapExec(Str(CHILD_PROBE_PATH), line);
        std::exit(0);
      },
      ::testing::ExitedWithCode(kExitSwapFileUnreadable),
      "^vellum: the viewer could not be brought back from its swap file " + marker_dir.path() +
          "/zkswap1\\.\\$\\$\\$\n$");
  EXPECT_FALSE(test_support::exists(swap_file));
}

// The child leaves the viewer a memory limit below what its block needs:
// the block cannot grow back, and the swap file goes with the viewer.
TEST(SwapEngineDeathTest, BlockThatCannotGrowBackEndsWith255) {
  TempDir dir;
  std::string swap_file = dir / "zkswap1.$$$";
  EXPECT_EXIT(
      {
        pc::Settings s;
        s.ems_kb = 0;
        s.swap_dir = dir.path();
        pc::MachineGuard guard(s);
        SwapEngineStartUp();
        if (!SwapInit(SwapBoundary() + 70000, Str("C:\\zkswap1.$$$"))) std::exit(1);
        SwapExec(Str(CHILD_PROBE_PATH), Str("limit-parent-memory"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(kExitBlockNotRegrown), "^vellum: the viewer could not take its memory back\n$");
  EXPECT_FALSE(test_support::exists(swap_file));
}

TEST(SwapEngineDeathTest, UnmappablePageEndsWith253) {
  EXPECT_EXIT(
      {
        pc::Settings s;
        s.ems_kb = 1024;
        pc::MachineGuard guard(s);
        SwapEngineStartUp();
        if (!SwapInit(SwapBoundary() + 70000, Str("")) || !Swap->EmsInUse) std::exit(1);
        pc::ems_fail_maps_after(5);  // the swap-out's five pages, then no more
        SwapExec(Str(CHILD_PROBE_PATH), Str("exit 0"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(kExitEmsPageUnmappable),
      "^vellum: the viewer could not be brought back from expanded memory\n$");
}

// SIGTERM during the child's run: passed on to the child, the viewer comes
// back, and its end through the exit chain deletes the swap file. A second
// request while the child still runs changes nothing.
TEST(SwapEngineDeathTest, SwapFileGoneAfterSigtermDuringAChildRun) {
  for (const char* request : {"term-parent", "term-parent-twice"}) {
    TempDir dir;
    std::string swap_file = dir / "zkswap1.$$$";
    std::string survived = dir / "survived";
    EXPECT_EXIT(
        {
          pc::Settings s;
          s.ems_kb = 0;
          s.swap_dir = dir.path();
          pc::MachineGuard guard(s);
          pc::install_signal_handlers();
          SwapEngineStartUp();
          if (!SwapInit(SwapBoundary() + 70000, Str("C:\\zkswap1.$$$"))) std::exit(1);
          ShortString line = Str(request);
          AppendText(line, " ");
          AppendText(line, survived.c_str());
          if (SwapExec(Str(CHILD_PROBE_PATH), line) != 0) std::exit(2);
          if (!test_support::exists(swap_file)) std::exit(3);
          pc::check_signals();  // the viewer's next wait
          std::exit(4);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "")
        << request;
    EXPECT_FALSE(test_support::exists(swap_file)) << request;
    EXPECT_FALSE(test_support::exists(survived)) << request;
  }
}

}  // namespace
