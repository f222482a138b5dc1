// Each converter run in memory with each of its file-system calls failing in
// turn, with a console that cannot be written, and with a destination that
// fills at any byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "catalog/catalogue_output.h"
#include "tests/fault/fault_loop.h"
#include "tests/support/in_process_run.h"

namespace vorlik::testing {
namespace {

class ConverterFaults : public ::testing::TestWithParam<const ConverterUnderTest*> {};

std::string ConverterName(const ::testing::TestParamInfo<const ConverterUnderTest*>& converter) {
  return converter.param->Name;
}

TEST_P(ConverterFaults, EveryFailedCallEndsTheRunCleanly) {
  const ConverterUnderTest& converter = *GetParam();
  for (bool with_user_files : {true, false}) {
    for (int error : {EIO, EACCES, ENOSPC}) {
      // Reads cut short make the records straddle the reads, as they do at
      // the edges of the large blocks in which big tables are read.
      for (std::size_t max_read : {0u, 100u}) {
        SCOPED_TRACE(std::string(with_user_files ? "user files, " : "no user files, ") +
                     std::string(ErrorText(-error)) + ", reads of at most " +
                     std::to_string(max_read));
        const MemoryFileSystem files = converter.Fixture(with_user_files);
        const FaultLoopOptions options = {.Error = error, .MaxReadSize = max_read};
        MemoryFileSystem clean;
        ASSERT_NO_FATAL_FAILURE(RunClean(converter, files, options, clean));
        EXPECT_GT(RunFailedCalls(converter, files, clean,
                                 converter.Rules(max_read, with_user_files), options),
                  converter.MinFailedRuns);
      }
    }
  }
}

// A run whose console writes all fail completes (exit code 0) and leaves
// every file exactly as a run with a working console does.
TEST_P(ConverterFaults, ConsoleThatCannotBeWrittenChangesNothingElse) {
  const ConverterUnderTest& converter = *GetParam();
  MemoryFileSystem clean;
  ASSERT_NO_FATAL_FAILURE(RunClean(converter, converter.Fixture(true), {}, clean));
  MemoryFileSystem memory = converter.Fixture(true);
  FailingFileSystem fs(memory);
  fs.Console = FailingFileSystem::ConsoleWrites::kOnly;
  fs.FailAt = 1;
  fs.FailLaterCallsToo = true;
  fs.Error = EPIPE;
  EXPECT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 0);
  EXPECT_GT(fs.Counted(), 3);
  EXPECT_EQ(memory.Out, "");
  EXPECT_EQ(memory.Files, clean.Files);
}

// Destination full at every byte of the run's new lines: only whole lines
// of the clean run stay, the message names the system's error and PATHS.INI
// is not touched.
TEST_P(ConverterFaults, DestinationFullAtAnyByteKeepsWholeLines) {
  const ConverterUnderTest& converter = *GetParam();
  const MemoryFileSystem files = converter.Fixture(true);
  MemoryFileSystem clean;
  ASSERT_NO_FATAL_FAILURE(RunClean(converter, files, {}, clean));
  const std::string& old_lines = files.Files.at(converter.Destination);
  const std::string& all_lines = clean.Files.at(converter.Destination);
  for (std::size_t limit = old_lines.size(); limit < all_lines.size(); ++limit) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    MemoryFileSystem fs = files;
    fs.FileSizeLimit = static_cast<std::int64_t>(limit);
    EXPECT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 1);
    EXPECT_EQ(fs.Err, "Write to destination file: File too large\n");
    const std::uint32_t count = converter.RecordCount();
    const std::string& lines = fs.Files[converter.Destination];
    EXPECT_EQ(CheckDestination(converter.Kind, old_lines, lines, count - 1, count - 1), "");
    EXPECT_EQ(all_lines.compare(0, lines.size(), lines), 0);
    EXPECT_EQ(fs.Files["PATHS.INI"], files.Files.at("PATHS.INI"));
  }
}

// At a normal end both outputs reach the device with every byte before
// their close; outputs that are not regular files (FIFOs, devices) are not
// flushed, and a run that fails flushes nothing on its way out.
TEST_P(ConverterFaults, OutputsReachTheDeviceAtANormalEndOnly) {
  const ConverterUnderTest& converter = *GetParam();
  const std::string& destination = converter.Destination;
  {
    MemoryFileSystem fs = converter.Fixture(true);
    ASSERT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 0) << fs.Err;
    EXPECT_EQ(fs.Flushed,
              (std::map<std::string, std::string>{{destination, fs.Files.at(destination)},
                                                  {"PATHS.INI", fs.Files.at("PATHS.INI")}}));
  }
  {
    MemoryFileSystem fs = converter.Fixture(true);
    fs.NotRegular = {destination, "PATHS.INI"};
    EXPECT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 0) << fs.Err;
    EXPECT_TRUE(fs.Flushed.empty());
  }
  {
    MemoryFileSystem fs = converter.Fixture(true);
    fs.FileSizeLimit = static_cast<std::int64_t>(fs.Files.at(destination).size()) + 10;
    EXPECT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 1);
    EXPECT_EQ(fs.Err, "Write to destination file: File too large\n");
    EXPECT_TRUE(fs.Flushed.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(, ConverterFaults,
                         ::testing::Values(&DbfcatUnderTest(), &DbfcatResavedUnderTest(),
                                           &PrismcatUnderTest()),
                         ConverterName);

}  // namespace
}  // namespace vorlik::testing
