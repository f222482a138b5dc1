// The fault-injection loop: a converter run in memory again and again, the
// first, second, third... call of the file system failing, until a run
// meets no failure; after every run the outcome and the user's files are
// checked against the run without failure.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fault/catalogue_checks.h"
#include "tests/fault/failing_file_system.h"
#include "tests/support/memory_file_system.h"

namespace vorlik::testing {

struct ConverterUnderTest {
  Converter Kind;
  void (*Reset)();
  void (*Run)();
  std::uint32_t (*RecordCount)();  // of the run that ended last
  std::string Destination;         // "WARABASE.DAT" or "RAINBASE.DAT"
};

// What a failed call of one kind on one file makes of the run.
struct FaultRule {
  FsCall Call;
  std::string Path;
  int Ordinal = 0;  // only the Ordinal-th such call; 0 = every one
  // The run ends with "<Action>: <the system's text>\n" and exit code 1;
  // empty: the run completes as it does without the failure.
  std::string Action = "";
  // When set, the exact message instead (the error of a later attempt).
  std::string Message = "";
  // Any outcome is accepted as long as the user's files stay whole.
  bool AnyOutcome = false;
};

struct FaultLoopOptions {
  int Error = EIO;              // the errno of the failures
  std::size_t MaxReadSize = 0;  // reads cut to this many bytes (0 = not cut)
};

// What a failed call on PATHS.INI does to either converter's run. Opening
// it for appending looks at its last two bytes; the new text starts in the
// place of a DOS end-of-file mark, which the seek of the second kind finds.
const std::vector<FaultRule>& PathsIniRules();

// Runs the loop on `files` (the catalogue, and the user's files as they are
// before the run); every failed call must match one of `rules`. Returns how
// many runs failed a call.
int RunFaultLoop(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                 const std::vector<FaultRule>& rules, const FaultLoopOptions& options);

// A run on `files` whose console writes all fail: it completes (exit code 0)
// and leaves every file exactly as a run with a working console does.
void ExpectConsoleFailureChangesNothing(const ConverterUnderTest& converter,
                                        const MemoryFileSystem& files);

}  // namespace vorlik::testing
