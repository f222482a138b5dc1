// PRISMCAT as the fault tests run it: the small catalogue they run it on and
// what a failed call on each of its files does to the run.
#include <string>

#include "rainbow/prismcat.h"
#include "tests/fault/fault_loop.h"
#include "tools/rainbow_tables.h"

namespace vorlik::testing {
namespace {

using fixtures::MainFile;
using fixtures::RainbowConfigText;
using fixtures::TableFile;

// Three programs (and one record of a skipped kind) with titles, publishers,
// types and languages, and two directories; the user's files hold lines of
// their own when `with_user_files` is set.
MemoryFileSystem Catalogue(bool with_user_files) {
  MemoryFileSystem fs;
  fs.Files["RAINBOW.CFG"] = RainbowConfigText({{"MAIN.DAT", ""},
                                               {"PROGS.DAT", "40"},
                                               {"PRODS.DAT", "42"},
                                               {"TYPES.DAT", "10"},
                                               {"DIRS.DAT", "72"},
                                               {"LANGS.DAT", "8"}});
  fs.Files["MAIN.DAT"] = MainFile({
      {.Kind = 1, .Name = "HARBOUR.TAP", .Progs = 1, .Producers = 1, .Year = 1986},
      {.Kind = 4, .Name = "SKIPPED"},
      {.Name = "DRIFT.Z80", .Progs = 2, .Memory = 1, .Progtypes = 1, .Languages = 1},
      {.Name = "ORBIT", .Progs = 3, .Producers = 2, .Languages = 2, .Flags = 0x2},
  });
  fs.Files["PROGS.DAT"] = TableFile({"Tin Harbour", "Velvet Drift", "Quiet Orbit"}, 40);
  fs.Files["PRODS.DAT"] = TableFile({"Marshfield", "Copperline Soft"}, 42);
  fs.Files["TYPES.DAT"] = TableFile({"Arcade"}, 10);
  fs.Files["DIRS.DAT"] = TableFile({"C:\\GAMES\\ARCADE", "c:\\games\\sim"}, 72);
  fs.Files["LANGS.DAT"] = TableFile({"English", "German"}, 8);
  if (with_user_files) {
    fs.Files["RAINBASE.DAT"] = "an old line\r\n";
    fs.Files["PATHS.INI"] = "[VORLIK]\r\nGameDir = C:\\KEPT\x1A";
  }
  return fs;
}

// What a failed call on each file does to a PRISMCAT run. A failed read of
// the configuration is taken as its end: read whole, the configuration is
// gone with its first read, and a failed read after it is its end; read in
// pieces, it is cut anywhere and may then say anything.
std::vector<FaultRule> PrismcatRules(std::size_t max_read, bool with_user_files) {
  std::vector<FaultRule> rules = {
      // Names are then used as written where they exist, and not created:
      // the outputs are missing without the user's files.
      {FsCall::kList, ".", 1, ""},
      {FsCall::kList, ".", 2, with_user_files ? "" : "Open destination file"},
      {FsCall::kList, ".", 3, with_user_files ? "" : "Open paths file"},
      // The second name is tried, and its error is the one reported.
      {FsCall::kOpen, "RAINBOW.CFG", 0, "",
       "Open ZX-Rainbow configuration file: No such file or directory\n"},
      {FsCall::kClose, "RAINBOW.CFG", 0, ""},
      {FsCall::kOpen, "MAIN.DAT", 0, "Open table file MAIN.DAT"},
      {FsCall::kKind, "MAIN.DAT", 0, "Open table file MAIN.DAT"},
      {FsCall::kSize, "MAIN.DAT", 0, "Open table file MAIN.DAT"},
      {FsCall::kRead, "MAIN.DAT", 0, "Read main file"},
      {FsCall::kClose, "MAIN.DAT", 0, ""},
      // The directories table is opened twice: with the others, and anew
      // to be read whole after the conversion.
      {FsCall::kOpen, "DIRS.DAT", 1, "Open table file DIRS.DAT"},
      {FsCall::kKind, "DIRS.DAT", 1, "Open table file DIRS.DAT"},
      {FsCall::kSize, "DIRS.DAT", 1, "Open table file DIRS.DAT"},
      {FsCall::kOpen, "DIRS.DAT", 2, "Open paths table"},
      {FsCall::kKind, "DIRS.DAT", 2, "Open paths table"},
      {FsCall::kSize, "DIRS.DAT", 2, "Open paths table"},
      {FsCall::kRead, "DIRS.DAT", 0, "Read paths table"},
      {FsCall::kClose, "DIRS.DAT", 0, ""},
  };
  const std::vector<FaultRule> destination = DestinationRules("RAINBASE.DAT");
  rules.insert(rules.end(), destination.begin(), destination.end());
  if (max_read == 0) {
    rules.push_back({FsCall::kRead, "RAINBOW.CFG", 1, "",
                     "Read config: Missing filename for table [Database]\n"});
    rules.push_back({FsCall::kRead, "RAINBOW.CFG", 2, ""});
  } else {
    rules.push_back({.Call = FsCall::kRead, .Path = "RAINBOW.CFG", .AnyOutcome = true});
  }
  rules.insert(rules.end(), PathsIniRules().begin(), PathsIniRules().end());
  for (const char* table : {"PROGS.DAT", "PRODS.DAT", "TYPES.DAT", "LANGS.DAT"}) {
    for (FsCall opening : {FsCall::kOpen, FsCall::kKind, FsCall::kSize})
      rules.push_back({opening, table, 0, std::string("Open table file ") + table});
    rules.push_back({FsCall::kSeek, table, 0, std::string("Seek additional file ") + table});
    // A table is read whole at its first lookup; when that read fails, the
    // lookups go to the file, and only a failure there ends the run.
    rules.push_back({FsCall::kRead, table, 0, ""});
    rules.push_back({FsCall::kClose, table, 0, ""});
  }
  return rules;
}

}  // namespace

const ConverterUnderTest& PrismcatUnderTest() {
  static const ConverterUnderTest converter = {
      .Name = "Prismcat",
      .Kind = Converter::kPrismcat,
      .Reset = ResetPrismcatState,
      .Run = [] { RunPrismcat(); },
      .RecordCount = [] { return Prismcat().RecordCount; },
      .Destination = "RAINBASE.DAT",
      .Fixture = Catalogue,
      .Rules = PrismcatRules,
      .MinFailedRuns = 30,
  };
  return converter;
}

}  // namespace vorlik::testing
