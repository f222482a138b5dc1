// PRISMCAT converting main records: the built program on small catalogues
// in scratch directories, with every byte it prints and writes compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"
#include "tools/sample_catalogues.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::MainRow;
using fixtures::TableFile;
using fixtures::TableRecordBytes;
using testing::RunResult;
using testing::ScratchDir;

// Replaces the first `from` in `text`, which must hold it.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  // A failed assertion returns from Replace alone: the test is marked as failed, but the caller
  // goes on with the text unchanged. The assertion also needs a function returning void, so the
  // result is handed back through the reference.
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// One line of PATHS.INI as expected, ending in CR LF whatever the system; the directory is
// inserted unchanged.
std::string PathsLine(const std::string& directory) {
  return "GameDir                = " + directory + "\r\n";
}

TEST(PrismcatRun, SampleCatalogueGivesTheBundledResult) {
  ScratchDir dir;
  ASSERT_TRUE(fixtures::WriteRainbowSample(dir.Path()));
  const auto sample = dir.Files();
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(
      run.Stdout,
      std::string(kBanner) +
          "Table [Database]             has filename \"RBDATA\\MAIN.DAT\" and recordsize 256\n"
          "Table [Database-Progs]       has filename \"RBDATA\\PROGS.DAT\" and recordsize 40\n"
          "Table [Database-Producers]   has filename \"RBDATA\\PRODUCER.DAT\" and recordsize "
          "40\n"
          "Table [Database-Progtypes]   has filename \"RBDATA\\TYPES.DAT\" and recordsize 12\n"
          "Table [Database-Directories] has filename \"RBDATA\\DIRS.DAT\" and recordsize 72\n"
          "Table [Database-Languages]   has filename \"RBDATA\\LANGS.DAT\" and recordsize 8\n"
          "\n" +
          Progress(6) + Final(6));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  // Starts from the files as they were before the run, so the two outputs are the only difference
  // allowed.
  auto expected = sample;
  // GOLDEN_DIR must be a string literal, as it is joined with the path by the compiler.
  expected["RAINBASE.DAT"] = testing::ReadFileBytes(GOLDEN_DIR "/sample/RAINBASE.DAT");
  expected["PATHS.INI"] = testing::ReadFileBytes(GOLDEN_DIR "/sample/PATHS.INI");
  EXPECT_EQ(dir.Files(), expected);
}

TEST(PrismcatRun, SkippedKindsAreNeitherCountedNorShown) {
  ScratchDir dir;
  RainbowFiles files;
  files.Progs = TableFile({"Zero", "One", "Twenty", "Again"}, kProgsSize);
  // Each skipped kind here has bit 0x04 set, and none of the kept ones does; 0x20 is kept, so a
  // higher bit alone does not skip a record. Skipped rows point at entry 9 of a table with four,
  // so one converted by mistake would add a line without a title.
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
  // Eleven records are read but the numbers run from 1 to 4 without gaps, and the mark after the
  // number moves on with each record counted, not with each one read.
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
  // Table columns count from 1: Progs = 1 is "Lantern Moths", the first entry, and 0 means no
  // entry. Together the rows try both sides of a limit, such as 9999999 and 10000000 in Column11.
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
  // Column11 is right-aligned in seven places, and 10000000 no longer fits and becomes "+". The
  // year 85 is padded to four places, 0 gives blanks and 10000 gives "1982". A name is split at
  // its last dot and the part before it padded to eight, so "X.Y.Z" becomes "X.Y     .Z", while
  // "QUARRY" without a dot stays as it is. "Adventure" is cut to seven characters and "German" to
  // three; an empty language entry gives "Eng", like no entry.
  EXPECT_EQ(dir.Read("RAINBASE.DAT"),
            Line({"Lantern Moths", "1986", "Pixel Tinker", "128", "MOTHS   .TAP", "Adventu",
                  "   1234", "Y", "Ger"}) +
                Line({"", "  85", "", " 48", "QUARRY", "", "+", " ", "Eng"}) +
                Line({"Quarry of Echoes", "1982", "Hollowmere", "128", "X.Y     .Z", "Arcade",
                      "9999999", "Y", "Eng"}) +
                Line({"", "    ", "", "128", "", "", "      0", " ", "Eng"}) +
                Line({.Title = "Lantern Moths", .FileName = "AB", .Language = "Pl"}));
}

TEST(PrismcatRun, TableEntriesAreCutToTheirColumn) {
  ScratchDir dir;
  RainbowFiles files;
  // The third argument sets the length byte apart from the text. Entry 2 has 37 letters and claims
  // 40, but the column takes 36; entry 3 claims 0, so "Ghost" never shows; entry 4 ends at its NUL
  // byte as "Halfm". The explicit 10 keeps the bytes after that NUL in the record.
  files.Progs = TableFile({"First"}, kProgsSize) +
                TableRecordBytes(std::string(37, 'L'), kProgsSize, 40) +
                TableRecordBytes("Ghost", kProgsSize, 0) +
                TableRecordBytes(std::string("Halfm\0oon!", 10), kProgsSize);
  std::vector<MainRow> rows;
  // Entry 5 lies past the four of the table and 0 means none, so both give empty titles. The cast
  // is required, as braces do not allow narrowing from int.
  for (int progs : {1, 2, 3, 4, 5, 0}) rows.push_back({.Progs = static_cast<std::uint16_t>(progs)});
  files.Main = MainFile(rows);
  WriteCatalogue(dir, files);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(6) + Final(6));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = "First"}) +
                                          Line({.Title = std::string(36, 'L')}) + Line({}) +
                                          Line({.Title = "Halfm"}) + Line({}) + Line({}));
}

TEST(PrismcatRun, ATextLongerThanItsRecordEndsAtTheRecordEnd) {
  // Titles and directories in 8-byte records whose length bytes claim more.
  // The title's record is followed by one whose first bytes are letters, so
  // that a text taken one byte past its record shows; the directory's
  // record is the last, and a text taken past it meets the rest of the
  // record buffer.
  ScratchDir dir;
  RainbowFiles files;
  files.Main = MainFile({{.Progs = 1}, {.Progs = 2}});
  WriteCatalogue(dir, files);
  // A record is two bytes, a length byte and the text, which leaves 8 - 3 = 5 bytes here, just
  // filled by "ABCDE". Its length byte of 200 would run on into "XY" of the next record. That one
  // claims 4, giving "NEXT".
  dir.Write("SHORT.DAT", TableRecordBytes("ABCDE", 8, 200) + std::string("XY\x04NEXT\0", 8));
  dir.Write("SHORTDIR.DAT", TableRecordBytes("C:\\GA", 8, 90));
  std::string config = StandardConfig();
  // Path and size are replaced together, since the size decides where each record of the file
  // begins. The pattern spans two lines and so contains the CR LF of the standard configuration.
  Replace(config, "PROGS.DAT\r\n<Recordsize> = 40", "SHORT.DAT\r\n<Recordsize> = 8");
  Replace(config, "DIRS.DAT\r\n<Recordsize> = 72", "SHORTDIR.DAT\r\n<Recordsize> = 8");
  dir.Write("RAINBOW.CFG", config);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = "ABCDE"}) + Line({.Title = "NEXT"}));
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GA"));
}

}  // namespace
}  // namespace vorlik::rainbow_test
