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

#include "fuzz/fuzz_conditions.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/memory_file_system.h"
#include "warajevo/dbfcat.h"

namespace {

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
  vorlik::fuzz::FuzzedConverter dbfcat{vorlik::testing::Converter::kDbfcat,
                                       vorlik::ResetDbfcatState,
                                       vorlik::RunDbfcat,
                                       [] { return vorlik::Dbfcat().RecordCount; },
                                       {software, addition},
                                       "WARABASE.DAT",
                                       {"Open source file", "Open addition file"},
                                       "WARNING: Unexpected end-of-file!\n"};
  vorlik::fuzz::RunUnderFuzzConditions(dbfcat, input.Files.size() > 4 ? input.Files[4] : "", fs);
  return 0;
}
