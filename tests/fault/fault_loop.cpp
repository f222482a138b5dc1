/*
 * Fails a converter's file system calls one after another and checks what each failure leaves
 * behind. RunClean makes the reference run first; RunFailedCalls then repeats it on fresh copies
 * of the same files, finds the rule for the failed call and has ExpectUserFilesWhole and
 * ExpectOutcome compare the result with the starting files and the reference. The record count and
 * game directories belong to the run that ended last, so each run must be checked before the next
 * one starts.
 */
#include "tests/fault/fault_loop.h"

#include <gtest/gtest.h>

#include "catalog/catalogue_output.h"
#include "tests/support/in_process_run.h"

namespace vorlik::testing {
namespace {

// The first match wins, so a rule for one ordinal must stand before a rule with ordinal 0 for the
// same call and path. The pointer returned points into `rules`.
const FaultRule* RuleFor(const std::vector<FaultRule>& rules,
                         const FailingFileSystem::Failure& failure) {
  for (const FaultRule& rule : rules) {
    if (rule.Call == failure.Call && rule.Path == failure.Path &&
        (rule.Ordinal == 0 || rule.Ordinal == failure.Ordinal)) {
      return &rule;
    }
  }
  return nullptr;
}

// The outcome that `rule` gives a run that ended with `code`.
void ExpectOutcome(const ConverterUnderTest& converter, const MemoryFileSystem& clean,
                   const MemoryFileSystem& memory, const FaultRule& rule, int code, int error) {
  // Only the outcome is left open here: RunFailedCalls has checked the user's files before this
  // call.
  if (rule.AnyOutcome) return;
  if (rule.Action.empty() && rule.Message.empty()) {
    // A failure that the run does without: the same outcome as the clean run.
    EXPECT_EQ(code, 0) << memory.Err;
    EXPECT_EQ(memory.Err, "");
    EXPECT_EQ(memory.Files, clean.Files);
    EXPECT_EQ(memory.Out, clean.Out);
    return;
  }
  // `error` is a positive errno, negated for ErrorText: the action "Read source file" with EIO
  // expects "Read source file: Input/output error" and a line break.
  const std::string message =
      !rule.Message.empty() ? rule.Message : rule.Action + ": " + ErrorText(-error) + "\n";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(memory.Err, message);
  ExpectCleanRunCut(converter, clean, memory);
}

}  // namespace

void ExpectCleanRunCut(const ConverterUnderTest& converter, const MemoryFileSystem& clean,
                       const MemoryFileSystem& memory) {
  // The range is clipped to the clean text, so output longer than the clean run's fails too, while
  // no output at all passes.
  EXPECT_EQ(clean.Out.compare(0, memory.Out.size(), memory.Out), 0) << memory.Out;
  const std::string dest = FileIn(memory, converter.Destination).value_or("");
  const std::string clean_dest = FileIn(clean, converter.Destination).value_or("");
  EXPECT_EQ(clean_dest.compare(0, dest.size(), dest), 0)
      << "the destination holds other bytes than the clean run's";
}

void ExpectUserFilesWhole(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                          const MemoryFileSystem& memory, bool paths_written, int code) {
  const bool complete = code == 0;
  const std::uint32_t count = converter.RecordCount();
  // A run that ended early may have counted a record whose line it did not keep, so a count of 3
  // accepts 2 or 3 lines, and a completed run exactly 3. The test for zero keeps the unsigned
  // subtraction from wrapping.
  EXPECT_EQ(CheckDestination(converter.Kind, FileIn(files, converter.Destination),
                             FileIn(memory, converter.Destination),
                             count > 0 && !complete ? count - 1 : count, count),
            "");
  EXPECT_EQ(CheckPathsIni(FileIn(files, "PATHS.INI"), FileIn(memory, "PATHS.INI"), paths_written,
                          Catalogue().GameDirs),
            "");
  for (const auto& [name, bytes] : memory.Files) {
    if (name == converter.Destination || name == "PATHS.INI") continue;
    // A file that the run created fails here as well, since `files` has no entry for it.
    auto it = files.Files.find(name);
    EXPECT_TRUE(it != files.Files.end() && it->second == bytes) << name << " was changed";
  }
}

// A failed ASSERT returns from this function only, so the caller must look for a fatal failure
// before it uses `clean`.
void RunClean(const ConverterUnderTest& converter, const MemoryFileSystem& files,
              const FaultLoopOptions& options, MemoryFileSystem& clean) {
  clean = files;
  clean.MaxReadSize = options.MaxReadSize;
  ASSERT_EQ(RunInProcess(clean, converter.Reset, converter.Run), 0) << clean.Err;
  ASSERT_EQ(clean.Err, "");
  const std::uint32_t count = converter.RecordCount();
  ASSERT_GT(count, 0u);
  ASSERT_EQ(CheckDestination(converter.Kind, FileIn(files, converter.Destination),
                             FileIn(clean, converter.Destination), count, count),
            "");
  ASSERT_EQ(CheckPathsIni(FileIn(files, "PATHS.INI"), FileIn(clean, "PATHS.INI"), true,
                          Catalogue().GameDirs),
            "");
}

int RunFailedCalls(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                   const MemoryFileSystem& clean, const std::vector<FaultRule>& rules,
                   const FaultLoopOptions& options) {
  int failed_runs = 0;
  // The loop ends once n exceeds the calls of a run: with 40 calls, the runs for n = 1 to 40 fail
  // and n = 41 returns 40.
  for (int n = 1;; ++n) {
    MemoryFileSystem memory = files;
    memory.MaxReadSize = options.MaxReadSize;
    FailingFileSystem fs(memory);
    fs.FailAt = n;
    fs.Error = options.Error;
    const int code = RunInProcess(fs, converter.Reset, converter.Run);
    if (!fs.FirstFailure()) {
      // Fewer calls than n: the run met no failure and must be the clean one.
      EXPECT_EQ(code, 0);
      EXPECT_EQ(memory.Files, clean.Files);
      EXPECT_EQ(memory.Out, clean.Out);
      return failed_runs;
    }
    ++failed_runs;
    const FailingFileSystem::Failure& failure = *fs.FirstFailure();
    SCOPED_TRACE("call " + std::to_string(n) + ": " + FsCallName(failure.Call) + " of \"" +
                 failure.Path + "\" #" + std::to_string(failure.Ordinal));
    const FaultRule* rule = RuleFor(rules, failure);
    // Without a rule there is no outcome to compare, but the run still counts as failed and the
    // loop goes on to the next call.
    if (rule == nullptr) {
      ADD_FAILURE() << "a failure nobody expects; the run ended with " << code << ": "
                    << memory.Err;
      continue;
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u) << "a handle is left open";
    // PATHS.INI holds the new lines when the run completed, or when only
    // the close of the file failed, after every byte was handed over.
    const bool paths_written =
        code == 0 || (failure.Call == FsCall::kClose && failure.Path == "PATHS.INI");
    ExpectUserFilesWhole(converter, files, memory, paths_written, code);
    ExpectOutcome(converter, clean, memory, *rule, code, options.Error);
  }
}

const std::vector<FaultRule>& PathsIniRules() {
  static const std::vector<FaultRule> rules = {
      {FsCall::kOpen, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kLock, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kKind, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kSize, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kSeek, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kRead, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kTruncate, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kWrite, "PATHS.INI", 0, "Write paths file"},
      {FsCall::kFlush, "PATHS.INI", 0, "Write paths file"},
      {FsCall::kClose, "PATHS.INI", 0, "Write paths file"},
  };
  return rules;
}

// Returned by value, unlike PathsIniRules: keep the result in a variable before taking begin() and
// end(), or the two come from different vectors.
std::vector<FaultRule> DestinationRules(const std::string& name) {
  return {
      {FsCall::kOpen, name, 0, "Open destination file"},
      {FsCall::kLock, name, 0, "Open destination file"},
      {FsCall::kSize, name, 0, "Open destination file"},
      {FsCall::kKind, name, 0, "Open destination file"},
      {FsCall::kWrite, name, 0, "Write to destination file"},
      // At the end of the run, after every line: the lines stay.
      {FsCall::kFlush, name, 0, "Write to destination file"},
      {FsCall::kClose, name, 0, "Write to destination file"},
  };
}

}  // namespace vorlik::testing
