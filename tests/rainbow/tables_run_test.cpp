// PRISMCAT's lookup tables as the user meets them: table paths as DOS
// configurations write them, entries cut to their columns and records, the
// directories table and the files it appends to; the built program on
// small catalogues in scratch directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"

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
  // ASSERT_NE leaves only this function, so after a miss the calling test goes on with the text
  // unchanged, but marked as failed.
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(PrismcatRun, PosixDosTablePathsAreFoundRegardlessOfCase) {
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Progs = 1}})});
  ::unlink((dir / "PROGS.DAT").c_str());
  // Both spellings must exist side by side, which needs a file system that tells case apart; on
  // another one the second mkdir fails.
  ASSERT_EQ(::mkdir((dir / "SUB").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  dir.Write("SUB/PROGS.DAT", TableFile({"Upper"}, kProgsSize));
  dir.Write("sub/PROGS.DAT", TableFile({"Lower"}, kProgsSize));
  // On POSIX a backslash is an ordinary character, so this is one file in the scratch directory
  // itself, not a file in a directory Sub.
  dir.Write("Sub\\progs.dat", TableFile({"As written"}, kProgsSize));
  const std::string config = StandardConfig();
  const std::size_t at = config.find("PROGS.DAT");

  struct PathCase {
    std::string Path;
    std::string Title;
  };
  // For "sUB" both directories match without regard to case, and neither exactly; 'S' (0x53) sorts
  // before 's' (0x73), so SUB is taken. Components that are a single dot are passed over.
  const PathCase cases[] = {
      {"Sub\\progs.dat", "As written"},  // a file of that very name comes first
      {"sub\\PROGS.DAT", "Lower"},       // every component matched exactly
      {"sUB\\progs.DAT", "Upper"},       // several matches: the first in byte order
      {".\\SUB\\.\\PROGS.DAT", "Upper"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.Path);
    // Each case starts again from the unchanged configuration, where the offset of the 9
    // characters of PROGS.DAT still holds. The old RAINBASE.DAT has to go because a run appends to
    // it, and the comparison expects a single line.
    dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, c.Path));
    ::unlink((dir / "RAINBASE.DAT").c_str());
    RunResult run = RunPrismcat(dir);
    EXPECT_NE(run.Stdout.find("Table [Database-Progs]       has filename \"" + c.Path + "\""),
              std::string::npos);
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = c.Title}));
  }

  // The two failures differ in their cause: no entry matches NOPE, while MAIN.DAT exists but is a
  // file used as a directory. The message repeats the path as configured, backslash included.
  dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, "NOPE\\PROGS.DAT"));
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "Open table file NOPE\\PROGS.DAT: No such file or directory\n");
  EXPECT_EQ(run.ExitCode, 1);
  dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, "MAIN.DAT\\PROGS.DAT"));
  run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "Open table file MAIN.DAT\\PROGS.DAT: Not a directory\n");
  EXPECT_EQ(run.ExitCode, 1);
}

TEST(PrismcatRun, TableEntriesAreCutToTheirColumn) {
  ScratchDir dir;
  RainbowFiles files;
  // Four entries: a plain one; 37 letters whose length byte says 40, of which the title column
  // takes 36; one with length 0, whose letters must not appear; and one with a NUL inside, where
  // the text ends.
  files.Progs = TableFile({"First"}, kProgsSize) +
                TableRecordBytes(std::string(37, 'L'), kProgsSize, 40) +
                TableRecordBytes("Ghost", kProgsSize, 0) +
                TableRecordBytes(std::string("Halfm\0oon!", 10), kProgsSize);
  std::vector<MainRow> rows;
  // Entry 5 lies past the four records and 0 selects none, so the last two lines have no title.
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
  // The second record shows the layout: two bytes, the length byte, then the text. An 8-byte
  // record thus has room for 5 characters, which "ABCDE" fills, although its length byte claims
  // 200.
  dir.Write("SHORT.DAT", TableRecordBytes("ABCDE", 8, 200) + std::string("XY\x04NEXT\0", 8));
  dir.Write("SHORTDIR.DAT", TableRecordBytes("C:\\GA", 8, 90));
  std::string config = StandardConfig();
  // The name and the size are replaced as one piece, so that the new size is sure to belong to
  // this table and not to another.
  Replace(config, "PROGS.DAT\r\n<Recordsize> = 40", "SHORT.DAT\r\n<Recordsize> = 8");
  Replace(config, "DIRS.DAT\r\n<Recordsize> = 72", "SHORTDIR.DAT\r\n<Recordsize> = 8");
  dir.Write("RAINBOW.CFG", config);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = "ABCDE"}) + Line({.Title = "NEXT"}));
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GA"));
}

TEST(PrismcatRun, EveryDirectoryRecordIsOfferedInFileOrder) {
  ScratchDir dir;
  RainbowFiles files;
  // 3 + 59 + 8 = 70 characters, more than a directory line keeps: the expected text below has the
  // first 67, ending in "\LONG".
  const std::string seventy = "C:\\" + std::string(59, 'd') + "\\LONGEST";
  ASSERT_EQ(seventy.size(), 70u);
  // Paths are compared after conversion to upper case, so the first two are one. An empty entry
  // counts as a path and is listed once. A trailing backslash or a leading blank makes a different
  // path, and the ä keeps its bytes. The final record is one byte short of 72 and is ignored.
  files.Directories = TableFile({"c:\\games\\arcade", "C:\\GAMES\\ARCADE", "", seventy,
                                 "C:\\GAMES\\ARCADE\\", " C:\\GAMES\\ARCADE", "", "a:\\ä"},
                                kDirectoriesSize) +
                      TableRecordBytes("C:\\PARTIAL", kDirectoriesSize).substr(0, 71);
  WriteCatalogue(dir, files);
  RunResult run = RunPrismcat(dir);
  // Without main records there are no progress lines, only the count 0, yet the directories are
  // still written.
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Final(0));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), "");
  std::string upper = seventy.substr(0, 67);
  // Only the d's need converting; the rest of the text is in upper case already.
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
  // The old catalogue ends in 0x1A, the DOS end-of-file character. It stays where it is, and the
  // new lines follow it.
  dir.Write("RAINBASE.DAT", "old line\r\n\x1A");
  // The existing file is found despite its lower-case name and extended under that name. Its last
  // line has no line end.
  dir.Write("paths.ini", "[Paths]\r\nGameDir = OLD\x1A");
  const std::string lines =
      Line({.Title = "Snowbound Signal"}) + Line({.FileName = "SNOW    .TAP"});

  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(2) + Final(2));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  run = RunPrismcat(dir);
  EXPECT_EQ(run.ExitCode, 0);

  auto expected = dir.Files();
  expected["RAINBASE.DAT"] = "old line\r\n\x1A" + lines + lines;
  // In the paths file the 0x1A is dropped and the missing line end supplied before the first new
  // line. The directory appears twice because duplicates are recognised only within one run, not
  // against what the file already holds.
  expected["paths.ini"] =
      "[Paths]\r\nGameDir = OLD\r\n" + PathsLine("D:\\TAPES") + PathsLine("D:\\TAPES");
  EXPECT_EQ(dir.Files(), expected);
}

TEST(PrismcatRun, AtMost254DistinctDirectories) {
  std::vector<std::string> texts;
  std::string paths_ini;
  for (int i = 0; i < 254; ++i) {
    texts.push_back("c:\\dir" + std::to_string(i));
    paths_ini += PathsLine("C:\\DIR" + std::to_string(i));
  }
  // This makes 255 records but still 254 distinct paths: the limit applies to paths after
  // duplicates are removed, not to records.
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
  // The 255th distinct path, one more than the limit.
  texts.push_back("C:\\DIR254");
  files.Directories = TableFile(texts, kDirectoriesSize);
  ScratchDir dir;
  WriteCatalogue(dir, files);
  const auto before = dir.Files();
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(1));
  EXPECT_EQ(run.Stderr, "Too many different paths found - max is 254\n");
  EXPECT_EQ(run.ExitCode, 1);
  // The main records are converted before the directories are collected, so the failed run leaves
  // a complete RAINBASE.DAT. No PATHS.INI appears, not even with the first 254 paths, and the
  // final count is not printed.
  auto expected = before;
  expected["RAINBASE.DAT"] = Line({.FileName = "A"});
  EXPECT_EQ(dir.Files(), expected);
}

}  // namespace
}  // namespace vorlik::rainbow_test
