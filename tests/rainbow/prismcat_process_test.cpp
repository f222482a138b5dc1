// PRISMCAT as a process among others: a link planted as its catalogue, a
// stop signal while it waits for its configuration and one while it reads
// its main file. The built program in scratch directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::TableFile;
using testing::kStrace;
using testing::ProgramProcess;
using testing::RunResult;
using testing::ScratchDir;
using testing::TracedProgram;

void WriteOneRecordCatalogue(const ScratchDir& dir) {
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "A.TAP", .Progs = 1}}),
                       .Progs = TableFile({""}, kProgsSize)});
}

TEST(PrismcatProcess, CatalogueIsNotOpenedThroughALink) {
  ScratchDir dir;
  WriteOneRecordCatalogue(dir);
  dir.Write("profile", "keep\n");
  std::filesystem::create_symlink(dir / "profile", dir / "rainbase.dat");
  const RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "Open destination file: Too many levels of symbolic links\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(dir.Read("profile"), "keep\n");
  EXPECT_FALSE(dir.Exists("PATHS.INI"));
}

// A configuration that never comes (a FIFO held open by its writer): the
// run waits in its read and ends at once by the signal, writing nothing.
TEST(PrismcatProcess, StopSignalEndsAWaitingRead) {
  ScratchDir dir;
  WriteOneRecordCatalogue(dir);
  std::filesystem::remove(dir / "RAINBOW.CFG");
  ASSERT_EQ(::mkfifo((dir / "RAINBOW.CFG").c_str(), 0644), 0);
  const int writer = ::open((dir / "RAINBOW.CFG").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ProgramProcess run(PRISMCAT_PATH, dir.Path());
  EXPECT_FALSE(run.WaitForEnd(0.5));
  run.Signal(SIGHUP);
  EXPECT_TRUE(run.WaitForEnd(5));
  const RunResult result = run.Wait();
  ::close(writer);
  EXPECT_EQ(result.Signal, SIGHUP);
  EXPECT_EQ(result.Stderr, "");
  EXPECT_FALSE(dir.Exists("RAINBASE.DAT"));
  EXPECT_FALSE(dir.Exists("PATHS.INI"));
}

// A stop signal that comes while the run reads its main file (strace holds
// the first read), before any line's write has begun, ends the run by the
// signal without a line: the user's files are as they were.
TEST(PrismcatProcess, StopSignalBeforeTheFirstLineEndsTheRunWithoutIt) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace";
  ScratchDir dir;
  WriteOneRecordCatalogue(dir);
  dir.Write("RAINBASE.DAT", "an old line\r\n");
  dir.Write("PATHS.INI", "[VORLIK]\r\n");
  ProgramProcess run(
      kStrace, dir.Path(),
      testing::HeldByStrace(PRISMCAT_PATH, "read", "delay_exit=1500000:when=1", dir / "MAIN.DAT"));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const pid_t converter = TracedProgram(run);
  ASSERT_GT(converter, 0);
  ASSERT_EQ(::kill(converter, SIGINT), 0);
  EXPECT_TRUE(run.WaitForEnd(5));
  const RunResult result = run.Wait();
  EXPECT_EQ(result.Signal, SIGINT);
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), "an old line\r\n");
  EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\n");
}

}  // namespace
}  // namespace vorlik::rainbow_test
