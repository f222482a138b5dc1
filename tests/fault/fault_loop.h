// The fault-injection loop: a converter run in memory again and again, the
// first, second, third... call of the file system failing, until a run
// meets no failure; after every run the outcome and the user's files are
// checked against the run without failure.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/catalogue_checks.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/memory_file_system.h"

namespace vorlik::testing {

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

// A converter as the fault tests run it, with the small catalogue they run
// it on and what a failed call does to its run.
struct ConverterUnderTest {
  const char* Name;  // of the test cases
  Converter Kind;
  void (*Reset)();
  void (*Run)();
  std::uint32_t (*RecordCount)();  // of the run that ended last
  std::string Destination;         // "WARABASE.DAT" or "RAINBASE.DAT"
  // The catalogue; the user's files hold lines of their own when
  // `with_user_files` is set.
  MemoryFileSystem (*Fixture)(bool with_user_files);
  // What a failed call on each file does to a run whose reads are cut to
  // `max_read` bytes (0: not cut), on the fixture of `with_user_files`.
  std::vector<FaultRule> (*Rules)(std::size_t max_read, bool with_user_files);
  int MinFailedRuns;  // the loop over the fixture fails at least this many runs
};

// The two converters; DBFCAT also on its catalogue as a dBASE program
// saves it again.
const ConverterUnderTest& DbfcatUnderTest();
const ConverterUnderTest& DbfcatResavedUnderTest();
const ConverterUnderTest& PrismcatUnderTest();

// What a failed call on PATHS.INI does to either converter's run. Opening
// it for appending looks at its last two bytes and finds where the new
// text starts: in the place of a DOS end-of-file mark, or at the end.
const std::vector<FaultRule>& PathsIniRules();
// What a failed call on the destination `name` does to a run.
std::vector<FaultRule> DestinationRules(const std::string& name);

// The user's files (`files` before the run, `memory` after it) after a run
// that ended with `code`: what they held stays, only whole lines are added
// (all of the run's when it completed), PATHS.INI changes only when
// `paths_written`, and no other file changes.
void ExpectUserFilesWhole(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                          const MemoryFileSystem& memory, bool paths_written, int code);

// Standard output and the destination of a run that ended early hold the
// clean run's bytes, cut where the run ended: whatever failed, no line
// differs from the clean run's.
void ExpectCleanRunCut(const ConverterUnderTest& converter, const MemoryFileSystem& clean,
                       const MemoryFileSystem& memory);

// The run without failure on `files` (the catalogue, and the user's files
// as they are before the run), with the reads of `options`, into `clean`:
// it must complete and leave whole files, else the test stops here, as
// every run of the loop would fail with it.
void RunClean(const ConverterUnderTest& converter, const MemoryFileSystem& files,
              const FaultLoopOptions& options, MemoryFileSystem& clean);

// The loop on `files`: the first, second, third... call failing until a
// run meets no failure; every failed call must match one of `rules`, and
// each run is checked against `clean`. Returns how many runs failed a call.
int RunFailedCalls(const ConverterUnderTest& converter, const MemoryFileSystem& files,
                   const MemoryFileSystem& clean, const std::vector<FaultRule>& rules,
                   const FaultLoopOptions& options);

}  // namespace vorlik::testing
