// PRISMCAT converting main records: the built program on small catalogues
// in scratch directories, with every byte it prints and writes compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::MainRow;
using fixtures::TableFile;
using testing::RunResult;
using testing::ScratchDir;

TEST(PrismcatRun, SkippedKindsAreNeitherCountedNorShown) {
  ScratchDir dir;
  RainbowFiles files;
  files.Progs = TableFile({"Zero", "One", "Twenty", "Again"}, kProgsSize);
  // Each pair is a record's kind and its Progs entry. The skipped kinds here have bit 0x04 set and
  // the kept ones have it clear; the higher bits do not decide, as 0x20 is kept and 0x24 is not.
  // Skipped records point at entry 9, past the four titles, so converting one by mistake would add
  // a line without a title.
  const std::vector<std::pair<std::uint8_t, std::uint16_t>> kinds = {
      {0x04, 9}, {0x00, 1}, {0x07, 9}, {0x1F, 9}, {0x01, 2}, {0x24, 9},
      {0xE7, 9}, {0xFF, 9}, {0x20, 3}, {0x00, 4}, {0x27, 9},
  };
  for (const auto& [kind, progs] : kinds) {
    MainRow row;
    row.Kind = kind;
    row.Progs = progs;
    files.Main += fixtures::MainRecordBytes(row);
  }
  WriteCatalogue(dir, files);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) +
                            "\rRecord: 00001  /\r\rRecord: 00002  -\r\rRecord: 00003  \\\r"
                            "\rRecord: 00004  |\rNumber of records processed: 4\n");
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = "Zero"}) + Line({.Title = "One"}) +
                                          Line({.Title = "Twenty"}) + Line({.Title = "Again"}));
  EXPECT_EQ(dir.Read("PATHS.INI"), "");
}

TEST(PrismcatRun, RecordFieldsGoToTheirColumns) {
  ScratchDir dir;
  RainbowFiles files;
  files.Progs = TableFile({"Lantern Moths", "Quarry of Echoes"}, kProgsSize);
  files.Producers = TableFile({"Hollowmere", "Pixel Tinker"}, kProducersSize);
  files.Progtypes = TableFile({"Arcade", "Adventure"}, kProgtypesSize);
  files.Languages = TableFile({"German", "", "Pl"}, kLanguagesSize);
  // Entry numbers count from 1, and 0 selects no entry: Progs 1 is "Lantern Moths", Languages 3 is
  // "Pl". Languages 2 selects an entry that exists but is empty, which must give "Eng" just as 0
  // and a number past the end do.
  const std::vector<MainRow> rows = {
      {.Kind = 0,
       .Name = "MOTHS.TAP",
       .Column11 = 1234,
       .Progs = 1,
       .Producers = 2,
       .Memory = 1,
       .Year = 1986,
       .Progtypes = 2,
       .Languages = 1,
       .Flags = 0x2},
      // Every column set anew: nothing carries over from the record before.
      {.Kind = 1,
       .Name = "QUARRY",
       .Column11 = 10000000,
       .Progs = 0,
       .Producers = 0,
       .Memory = 2,
       .Year = 85,
       .Progtypes = 0,
       .Languages = 0,
       .Flags = 0x401},
      {.Kind = 2,
       .Name = "X.Y.Z",
       .Column11 = 9999999,
       .Progs = 2,
       .Producers = 1,
       .Memory = 4,
       .Year = 10000,
       .Progtypes = 1,
       .Languages = 2,
       .Flags = 0x200},
      // Entries past the end of their tables give empty columns, "Eng".
      {.Kind = 3,
       .Name = "",
       .Column11 = 0,
       .Progs = 3,
       .Producers = 65535,
       .Memory = 3,
       .Year = 0,
       .Progtypes = 3,
       .Languages = 4,
       .Flags = 0x10000},
      {.Kind = 0, .Name = "AB", .Progs = 1, .Languages = 3},
  };
  files.Main = MainFile(rows);
  WriteCatalogue(dir, files);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(5) + Final(5));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  // Values to trace: "Adventure" is cut to 7 characters and "German" to 3; 10000000 has eight
  // digits, too many for its column, and becomes "+"; year 10000 becomes 1982 and year 0 blanks.
  // Flags 0x2 and 0x200 give "Y", while 0x401 and 0x10000 give a blank. The last record sets three
  // fields and leaves the others at the defaults of MainRow, which therefore have to agree with
  // the start values of Line.
  EXPECT_EQ(dir.Read("RAINBASE.DAT"),
            Line({"Lantern Moths", "1986", "Pixel Tinker", "128", "MOTHS   .TAP", "Adventu",
                  "   1234", "Y", "Ger"}) +
                Line({"", "  85", "", " 48", "QUARRY", "", "+", " ", "Eng"}) +
                Line({"Quarry of Echoes", "1982", "Hollowmere", "128", "X.Y     .Z", "Arcade",
                      "9999999", "Y", "Eng"}) +
                Line({"", "    ", "", "128", "", "", "      0", " ", "Eng"}) +
                Line({.Title = "Lantern Moths", .FileName = "AB", .Language = "Pl"}));
}

}  // namespace
}  // namespace vorlik::rainbow_test
