#include "tests/fault/fault_loop.h"

#include <gtest/gtest.h>

#include "catalog/catalogue_output.h"
#include "tests/support/in_process_run.h"

namespace vorlik::testing {
namespace {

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

}  // namespace

int RunFaultLoop(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                 const std::vector<FaultRule>& rules, const FaultLoopOptions& options) {
  const FileBytes dest_before = FileIn(files, converter.Destination);
  const FileBytes paths_before = FileIn(files, "PATHS.INI");

  MemoryFileSystem clean = files;
  clean.MaxReadSize = options.MaxReadSize;
  const int clean_code = RunInProcess(clean, converter.Reset, converter.Run);
  EXPECT_EQ(clean_code, 0) << clean.Err;
  EXPECT_EQ(clean.Err, "");
  const std::uint32_t clean_count = converter.RecordCount();
  EXPECT_GT(clean_count, 0u);
  EXPECT_EQ(CheckDestination(converter.Kind, dest_before, FileIn(clean, converter.Destination),
                             clean_count, clean_count),
            "");
  EXPECT_EQ(CheckPathsIni(paths_before, FileIn(clean, "PATHS.INI"), true, Catalogue().GameDirs),
            "");

  int failed_runs = 0;
  for (int n = 1;; ++n) {
    MemoryFileSystem memory = files;
    memory.MaxReadSize = options.MaxReadSize;
    FailingFileSystem fs(memory);
    fs.FailAt = n;
    fs.Error = options.Error;
    const int code = RunInProcess(fs, converter.Reset, converter.Run);
    const std::uint32_t count = converter.RecordCount();
    if (!fs.FirstFailure()) {
      // Fewer calls than n: the run met no failure and must be the clean one.
      EXPECT_EQ(code, 0);
      EXPECT_EQ(memory.Files, clean.Files);
      EXPECT_EQ(memory.Out, clean.Out);
      break;
    }
    ++failed_runs;
    const FailingFileSystem::Failure& failure = *fs.FirstFailure();
    SCOPED_TRACE("call " + std::to_string(n) + ": " + FsCallName(failure.Call) + " of \"" +
                 failure.Path + "\" #" + std::to_string(failure.Ordinal));
    const FaultRule* rule = RuleFor(rules, failure);
    if (rule == nullptr) {
      ADD_FAILURE() << "a failure nobody expects; the run ended with " << code << ": "
                    << memory.Err;
      continue;
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u) << "a handle is left open";
    const bool complete = code == 0;
    // The user's files: what they held stays; only whole lines are added.
    EXPECT_EQ(CheckDestination(converter.Kind, dest_before, FileIn(memory, converter.Destination),
                               count > 0 && !complete ? count - 1 : count, count),
              "");
    const bool paths_written =
        complete || (failure.Call == FsCall::kClose && failure.Path == "PATHS.INI");
    EXPECT_EQ(CheckPathsIni(paths_before, FileIn(memory, "PATHS.INI"), paths_written,
                            Catalogue().GameDirs),
              "");
    for (const auto& [name, bytes] : memory.Files) {
      if (name == converter.Destination || name == "PATHS.INI") continue;
      auto it = files.Files.find(name);
      EXPECT_TRUE(it != files.Files.end() && it->second == bytes) << name << " was changed";
    }
    if (rule->AnyOutcome) continue;

    if (rule->Action.empty() && rule->Message.empty()) {
      // A failure that the run does without: the same outcome as the clean run.
      EXPECT_EQ(code, 0) << memory.Err;
      EXPECT_EQ(memory.Err, "");
      EXPECT_EQ(memory.Files, clean.Files);
      EXPECT_EQ(memory.Out, clean.Out);
      continue;
    }
    const std::string message = !rule->Message.empty()
                                    ? rule->Message
                                    : rule->Action + ": " + ErrorText(-options.Error) + "\n";
    EXPECT_EQ(code, 1);
    EXPECT_EQ(memory.Err, message);
    // Standard output is that of the clean run, cut where the run ended.
    EXPECT_EQ(clean.Out.compare(0, memory.Out.size(), memory.Out), 0) << memory.Out;
    // The lines written are those of the clean run.
    const std::string dest = FileIn(memory, converter.Destination).value_or("");
    const std::string clean_dest = FileIn(clean, converter.Destination).value_or("");
    EXPECT_EQ(clean_dest.compare(0, dest.size(), dest), 0);
  }
  return failed_runs;
}

void ExpectConsoleFailureChangesNothing(const ConverterUnderTest& converter,
                                        const MemoryFileSystem& files) {
  MemoryFileSystem clean = files;
  ASSERT_EQ(RunInProcess(clean, converter.Reset, converter.Run), 0);
  MemoryFileSystem memory = files;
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

const std::vector<FaultRule>& PathsIniRules() {
  static const std::vector<FaultRule> rules = {
      {FsCall::kOpen, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kSize, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kSeek, "PATHS.INI", 1, "Open paths file"},
      {FsCall::kSeek, "PATHS.INI", 2, "Write paths file"},
      {FsCall::kRead, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kTruncate, "PATHS.INI", 0, "Open paths file"},
      {FsCall::kWrite, "PATHS.INI", 0, "Write paths file"},
      {FsCall::kClose, "PATHS.INI", 0, "Write paths file"},
  };
  return rules;
}

}  // namespace vorlik::testing
