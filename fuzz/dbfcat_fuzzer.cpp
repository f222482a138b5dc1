// DBFCAT on fuzzed Warajevo tables, run in memory in-process.
//
// Input: an options byte, then SOFTWARE.DBF, ADDITION.DBF and the user's
// WARABASE.DAT and PATHS.INI, separated by the file marker (a file that is
// not given does not exist), and after them the conditions of the file
// system (fuzz/fuzz_conditions.h). Options: bit 0 gives the two tables
// lower-case names; bit 1 limits the size of every file to the old
// WARABASE.DAT plus 53 bytes per unit of bits 2 to 7; without bit 1, bits 2
// to 7 cut every read to 7 bytes per unit (0: reads are not cut).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_conditions.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/in_process_run.h"
#include "tests/support/memory_file_system.h"
#include "warajevo/dbfcat.h"

namespace {

using vorlik::fuzz::Require;
using vorlik::testing::FailingFileSystem;
using vorlik::testing::FileIn;
using vorlik::testing::FsCall;
using vorlik::testing::MemoryFileSystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vorlik::fuzz::FuzzInput input = vorlik::fuzz::SplitFuzzInput(data, size);
  const bool lower_case = (input.Options & 1) != 0;
  const std::string software = lower_case ? "software.dbf" : "SOFTWARE.DBF";
  const std::string addition = lower_case ? "addition.dbf" : "ADDITION.DBF";
  const std::string names[] = {software, addition, "WARABASE.DAT", "PATHS.INI"};

  MemoryFileSystem fs;
  for (std::size_t i = 0; i < input.Files.size() && i < 4; ++i) fs.Files[names[i]] = input.Files[i];
  const unsigned amount = input.Options >> 2;
  if ((input.Options & 2) != 0) {
    fs.FileSizeLimit = static_cast<std::int64_t>(fs.Files["WARABASE.DAT"].size() + 53 * amount);
    if (input.Files.size() < 3) fs.Files.erase("WARABASE.DAT");
  } else {
    fs.MaxReadSize = 7 * amount;
  }
  FailingFileSystem failing(fs);
  const vorlik::fuzz::FuzzConditions conditions =
      vorlik::fuzz::ParseFuzzConditions(input.Files.size() > 4 ? input.Files[4] : "", 2);
  vorlik::fuzz::ApplyFuzzConditions(conditions, {software, addition}, "WARABASE.DAT", fs, failing);
  const MemoryFileSystem before = fs;

  const int code =
      vorlik::testing::RunInProcess(failing, vorlik::ResetDbfcatState, [] { vorlik::RunDbfcat(); });
  const std::uint32_t count = vorlik::Dbfcat().RecordCount;
  const auto& failure = failing.FirstFailure();
  vorlik::fuzz::RequireWholeFiles(
      vorlik::testing::Converter::kDbfcat, "WARABASE.DAT", before, fs, code, count,
      failure && failure->Call == FsCall::kClose && failure->Path == "PATHS.INI");

  // With the console's writes failing, what it shows is not all there.
  if (!conditions.ConsoleCounted) {
    const std::string err = conditions.DestinationHeld || conditions.PathsIniHeld
                                ? vorlik::fuzz::WithoutWaitingLines(fs.Err)
                                : fs.Err;
    if (code == 0) {
      Require(err.empty() || err == "WARNING: Unexpected end-of-file!\n",
              "a complete run reported " + err);
      vorlik::fuzz::RequireEmpty(vorlik::fuzz::CheckCompleteRunOutput(fs.Out, count));
    } else {
      Require(!err.empty() && err.back() == '\n', "a failed run without its message");
      vorlik::fuzz::RequireEmpty(vorlik::fuzz::CheckNothingLeftBeforeOpen(
          err, {"Open source file", "Open addition file"}, "WARABASE.DAT", before, fs));
    }
  }
  Require(FileIn(fs, software) == FileIn(before, software), "SOFTWARE.DBF changed");
  Require(FileIn(fs, addition) == FileIn(before, addition), "ADDITION.DBF changed");
  Require(fs.Files.size() <= before.Files.size() + 2, "files were created besides the two outputs");
  return 0;
}
