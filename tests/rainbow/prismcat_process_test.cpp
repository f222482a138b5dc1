// PRISMCAT as a process among others: a link planted as its catalogue, a
// stop signal while it waits for its configuration and one while it reads
// its main file, console descriptors closed at its start, a second run on
// the same folder. The built program in scratch directories.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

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
using testing::SignalHeldProgram;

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
// SIGQUIT is a stop signal like the others: the run ends by it only after
// its banner has gone out.
TEST(PrismcatProcess, StopSignalEndsAWaitingRead) {
  for (int signal : {SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    WriteOneRecordCatalogue(dir);
    std::filesystem::remove(dir / "RAINBOW.CFG");
    ASSERT_EQ(::mkfifo((dir / "RAINBOW.CFG").c_str(), 0644), 0);
    const int writer = ::open((dir / "RAINBOW.CFG").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ProgramProcess run(PRISMCAT_PATH, dir.Path());
    EXPECT_FALSE(run.WaitForEnd(0.5));
    run.Signal(signal);
    EXPECT_TRUE(run.WaitForEnd(5));
    const RunResult result = run.Wait();
    ::close(writer);
    EXPECT_EQ(result.Signal, signal);
    // The banner that waited in the output buffer goes out before the end.
    EXPECT_EQ(result.Stdout, kBanner);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_FALSE(dir.Exists("RAINBASE.DAT"));
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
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
  ASSERT_GT(SignalHeldProgram(run, SIGINT), 0);
  EXPECT_TRUE(run.WaitForEnd(5));
  const RunResult result = run.Wait();
  EXPECT_EQ(result.Signal, SIGINT);
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), "an old line\r\n");
  EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\n");
}

// At a normal end both outputs are handed on to the device before their
// close, as the system calls of the run show (strace names the file of
// each descriptor): a power failure after the run has said it is done
// cannot take their new lines.
TEST(PrismcatProcess, OutputsReachTheDeviceBeforeTheirClose) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace";
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "A"}}),
                       .Directories = TableFile({"C:\\GAMES"}, kDirectoriesSize)});
  ScratchDir trace_dir;
  testing::RunOptions options;
  options.Arguments = {"-o", trace_dir / "calls", "-y",         "-E", "ASAN_OPTIONS=detect_leaks=0",
                       "-e", "trace=fsync,close", PRISMCAT_PATH};
  const RunResult run = testing::RunProgram(kStrace, dir.Path(), options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GAMES"));
  // One call a line, such as "fsync(4</tmp/x/RAINBASE.DAT>) = 0".
  std::vector<std::string> calls;
  std::istringstream trace(trace_dir.Read("calls"));
  for (std::string call; std::getline(trace, call);) calls.push_back(call);
  const auto first = [&](const std::string& start, const std::string& end, std::size_t from) {
    for (std::size_t i = from; i < calls.size(); ++i) {
      if (calls[i].starts_with(start) && calls[i].ends_with(end)) return i;
    }
    return calls.size();
  };
  for (const char* name : {"/RAINBASE.DAT>", "/PATHS.INI>"}) {
    SCOPED_TRACE(name);
    const std::size_t flushed = first("fsync(", std::string(name) + ") = 0", 0);
    ASSERT_LT(flushed, calls.size()) << trace_dir.Read("calls");
    EXPECT_LT(first("close(", std::string(name) + ") = 0", flushed + 1), calls.size());
  }
}

// A run started with descriptors 0-2 closed gets them on the null device.
// PATHS.INI is opened while every lower descriptor is taken, so it would be
// descriptor 2 otherwise: the message that the run waits for its lock goes
// nowhere, not into PATHS.INI.
TEST(PrismcatProcess, ClosedConsoleDescriptorsAreNotTakenByOutputs) {
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "A"}}),
                       .Directories = TableFile({"C:\\GAMES"}, kDirectoriesSize)});
  // Another run holds PATHS.INI.
  const int holder = ::open((dir / "PATHS.INI").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  testing::RunOptions options;
  options.CloseStandardDescriptors = true;
  ProgramProcess run(PRISMCAT_PATH, dir.Path(), options);
  EXPECT_FALSE(run.WaitForEnd(0.5));
  ::close(holder);
  EXPECT_TRUE(run.WaitForEnd(5));
  const RunResult result = run.Wait();
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.FileName = "A"}));
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GAMES"));
}

// Two runs on one folder: the first holds the catalogue (rainbase.dat,
// named as the user's folder has it) while its console blocks (a pager
// that waits for its user), so the second says that it waits for that
// file and starts only once the first has ended by a stop signal. Every
// line of both is whole.
TEST(PrismcatProcess, SecondRunWaitsWhileTheFirstHoldsTheCatalogue) {
  constexpr std::size_t kRecords = 5000;  // far more progress than a pipe holds
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile(std::vector<fixtures::MainRow>(kRecords, {.Name = "A"}))});
  dir.Write("rainbase.dat", "");
  testing::RunOptions held_console;
  held_console.HoldStdout = true;
  ProgramProcess first(PRISMCAT_PATH, dir.Path(), held_console);
  // Once its first line is in, the first run holds the catalogue.
  for (int i = 0; i < 200 && dir.Read("rainbase.dat").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_FALSE(dir.Read("rainbase.dat").empty());
  ASSERT_FALSE(first.WaitForEnd(0.2));
  ProgramProcess second(PRISMCAT_PATH, dir.Path());
  EXPECT_FALSE(second.WaitForEnd(0.5));
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait().Signal, SIGTERM);
  const RunResult result = second.Wait();
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Stderr,
            "Waiting for another run to finish with rainbase.dat (Ctrl-C to stop)\n");
  const std::string line = Line({.FileName = "A"});
  const std::string lines = dir.Read("rainbase.dat");
  EXPECT_FALSE(dir.Exists("RAINBASE.DAT"));
  ASSERT_EQ(lines.size() % line.size(), 0u);
  EXPECT_GE(lines.size() / line.size(), kRecords);
  std::string whole;
  for (std::size_t i = 0; i < lines.size() / line.size(); ++i) whole += line;
  EXPECT_EQ(lines, whole);
  EXPECT_EQ(dir.Read("PATHS.INI"), "");
}

}  // namespace
}  // namespace vorlik::rainbow_test
