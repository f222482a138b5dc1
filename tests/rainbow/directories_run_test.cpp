// PRISMCAT's directories table, the paths file and the files it appends to:
// the built program on small catalogues in scratch directories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::TableFile;
using fixtures::TableRecordBytes;
using testing::RunResult;
using testing::ScratchDir;

// The exact bytes the run adds for one accepted directory, CR LF included, so the tests can
// compare the whole paths file byte for byte.
std::string PathsLine(const std::string& directory) {
  return "GameDir                = " + directory + "\r\n";
}

// Of the eight whole records, six give a line, in the order of their first appearance.
// Upper-casing comes before the comparison, so the second record repeats the first, while a
// trailing backslash or a leading space makes a different directory. The empty text counts as a
// directory too, but just once. The ninth record is cut off after 71 bytes and gives nothing.
TEST(PrismcatRun, EveryDirectoryRecordIsOfferedInFileOrder) {
  ScratchDir dir;
  RainbowFiles files;
  // 3 + 59 + 8 = 70 characters, more than the run keeps of a directory.
  const std::string seventy = "C:\\" + std::string(59, 'd') + "\\LONGEST";
  ASSERT_EQ(seventy.size(), 70u);
  files.Directories = TableFile({"c:\\games\\arcade", "C:\\GAMES\\ARCADE", "", seventy,
                                 "C:\\GAMES\\ARCADE\\", " C:\\GAMES\\ARCADE", "", "a:\\ä"},
                                kDirectoriesSize) +
                      TableRecordBytes("C:\\PARTIAL", kDirectoriesSize).substr(0, 71);
  WriteCatalogue(dir, files);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Final(0));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), "");
  // The first 67 characters are kept: 3 + 59 + 5, so the text ends in "\LONG". Only the d's still
  // need upper case here. The ä of the last record stays as it is, because only ASCII letters are
  // changed.
  std::string upper = seventy.substr(0, 67);
  for (char& c : upper) c = c == 'd' ? 'D' : c;
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GAMES\\ARCADE") + PathsLine("") +
                                       PathsLine(upper) + PathsLine("C:\\GAMES\\ARCADE\\") +
                                       PathsLine(" C:\\GAMES\\ARCADE") + PathsLine("A:\\ä"));
}

TEST(PrismcatRun, ExistingFilesAreExtendedOnEveryRun) {
  ScratchDir dir;
  RainbowFiles files;
  files.Progs = TableFile({"Snowbound Signal"}, kProgsSize);
  files.Directories = TableFile({"D:\\TAPES"}, kDirectoriesSize);
  // 600 bytes: two records; the 88 bytes after them are ignored.
  files.Main = (MainFile({{.Progs = 1}, {.Name = "SNOW.TAP"}}) + std::string(88, '\x01'));
  WriteCatalogue(dir, files);
  // The two files treat a final 0x1A byte differently: here it stays and the new lines follow it,
  // while in paths.ini it is dropped and the unfinished last line gets its CR LF first.
  dir.Write("RAINBASE.DAT", "old line\r\n\x1A");
  dir.Write("paths.ini", "[Paths]\r\nGameDir = OLD\x1A");
  const std::string lines =
      Line({.Title = "Snowbound Signal"}) + Line({.FileName = "SNOW    .TAP"});

  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(2) + Final(2));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  // Duplicates are dropped within one run only, so this run adds D:\TAPES again.
  run = RunPrismcat(dir);
  EXPECT_EQ(run.ExitCode, 0);

  auto expected = dir.Files();
  expected["RAINBASE.DAT"] = "old line\r\n\x1A" + lines + lines;
  expected["paths.ini"] =
      "[Paths]\r\nGameDir = OLD\r\n" + PathsLine("D:\\TAPES") + PathsLine("D:\\TAPES");
  EXPECT_EQ(dir.Files(), expected);
}

// The limit counts distinct directories, not records: 255 records with one repeat pass, and a
// 255th different directory ends the run.
TEST(PrismcatRun, AtMost254DistinctDirectories) {
  std::vector<std::string> texts;
  std::string paths_ini;
  for (int i = 0; i < 254; ++i) {
    texts.push_back("c:\\dir" + std::to_string(i));
    paths_ini += PathsLine("C:\\DIR" + std::to_string(i));
  }
  texts.push_back("C:\\DIR0");  // already listed: accepted
  RainbowFiles files;
  files.Main = MainFile({{.Name = "A"}});
  files.Directories = TableFile(texts, kDirectoriesSize);
  {
    ScratchDir dir;
    WriteCatalogue(dir, files);
    RunResult run = RunPrismcat(dir);
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("PATHS.INI"), paths_ini);
  }
  texts.push_back("C:\\DIR254");
  files.Directories = TableFile(texts, kDirectoriesSize);
  ScratchDir dir;
  WriteCatalogue(dir, files);
  const auto before = dir.Files();
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(1));
  EXPECT_EQ(run.Stderr, "Too many different paths found - max is 254\n");
  EXPECT_EQ(run.ExitCode, 1);
  // The main file's line is already written when the limit is hit, but PATHS.INI is not even
  // created, so no partial list of directories is left behind.
  auto expected = before;
  expected["RAINBASE.DAT"] = Line({.FileName = "A"});
  EXPECT_EQ(dir.Files(), expected);
}

}  // namespace
}  // namespace vorlik::rainbow_test
