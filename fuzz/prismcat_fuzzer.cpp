// PRISMCAT on a fuzzed ZX-Rainbow catalogue, run in memory in-process.
//
// Input: an options byte, then the configuration text, the main file, the
// five lookup tables (titles, publishers, program types, directories,
// languages) and the user's RAINBASE.DAT and PATHS.INI, separated by the
// file marker (a file that is not given does not exist), and after them the
// conditions of the file system (fuzz/fuzz_conditions.h). The tables lie in
// RBDATA under the names of the bundled sample, which the configuration may
// write in DOS form ("RBDATA\MAIN.DAT", any case). Options: bit 0 names the
// configuration SPECPIC.CFG instead of RAINBOW.CFG, bit 1 gives it a
// lower-case name; bit 2 limits the size of every file to the old
// RAINBASE.DAT plus 61 bytes per unit of bits 3 to 7; without bit 2, bits 3
// to 7 cut every read to 5 bytes per unit (0: reads are not cut).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_conditions.h"
#include "fuzz/fuzz_input.h"
#include "rainbow/prismcat.h"
#include "tests/support/memory_file_system.h"

namespace {

using vorlik::testing::MemoryFileSystem;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const vorlik::fuzz::FuzzInput input = vorlik::fuzz::SplitFuzzInput(data, size);
  std::string config = (input.Options & 1) != 0 ? "SPECPIC.CFG" : "RAINBOW.CFG";
  if ((input.Options & 2) != 0) {
    for (char& c : config) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  const std::string names[] = {config,
                               "RBDATA/MAIN.DAT",
                               "RBDATA/PROGS.DAT",
                               "RBDATA/PRODUCER.DAT",
                               "RBDATA/TYPES.DAT",
                               "RBDATA/DIRS.DAT",
                               "RBDATA/LANGS.DAT",
                               "RAINBASE.DAT",
                               "PATHS.INI"};
  constexpr std::size_t kNames = sizeof names / sizeof names[0];

  MemoryFileSystem fs;
  fs.Directories.insert("RBDATA");
  for (std::size_t i = 0; i < input.Files.size() && i < kNames; ++i) {
    fs.Files[names[i]] = input.Files[i];
  }
  const unsigned amount = input.Options >> 3;
  if ((input.Options & 4) != 0) {
    const auto it = fs.Files.find("RAINBASE.DAT");
    const std::size_t old_size = it == fs.Files.end() ? 0 : it->second.size();
    fs.FileSizeLimit = static_cast<std::int64_t>(old_size + 61 * amount);
  } else {
    fs.MaxReadSize = 5 * amount;
  }
  // The configuration's message of a missing '=' has no line break.
  vorlik::fuzz::FuzzedConverter prismcat{
      vorlik::testing::Converter::kPrismcat,
      vorlik::ResetPrismcatState,
      vorlik::RunPrismcat,
      [] { return vorlik::Prismcat().RecordCount; },
      {names, names + kNames - 2},
      "RAINBASE.DAT",
      {"Open ZX-Rainbow configuration file", "Read config: ", "Open table file "},
      "",
      false};
  vorlik::fuzz::RunUnderFuzzConditions(prismcat,
                                       input.Files.size() > kNames ? input.Files[kNames] : "", fs);
  return 0;
}
