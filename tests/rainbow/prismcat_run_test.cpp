// Whole PRISMCAT runs: the bundled sample, files that cannot be opened,
// read or written, and a full destination; the built program in scratch
// directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"
#include "tools/sample_catalogues.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::TableFile;
using testing::RunResult;
using testing::ScratchDir;

// Replaces the file `name` of the directory by an empty directory.
void MakeDirectory(const ScratchDir& dir, const std::string& name) {
  ::unlink((dir / name).c_str());
  ASSERT_EQ(::mkdir((dir / name).c_str(), 0755), 0);
}

struct FailureCase {
  const char* What;
  const char* Directory;  // the file replaced by a directory
  std::string Main;
  std::string Stdout;  // after the banner
  std::string Stderr;
  std::string RainbaseDat;  // "-" when it is not created
  std::string PathsIni = "-";
};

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
  auto expected = sample;
  expected["RAINBASE.DAT"] = testing::ReadFileBytes(GOLDEN_DIR "/sample/RAINBASE.DAT");
  expected["PATHS.INI"] = testing::ReadFileBytes(GOLDEN_DIR "/sample/PATHS.INI");
  EXPECT_EQ(dir.Files(), expected);
}

TEST(PrismcatRun, UnreadableFilesAndDirectoriesInTheWay) {
  const std::string listing = kStandardListing;
  const std::string one_record = MainFile({{.Name = "A.TAP", .Progs = 1}});
  const std::string a_line = Line({.FileName = "A       .TAP"});
  const FailureCase cases[] = {
      {"the main file cannot be read", "MAIN.DAT", one_record, listing,
       "Read main file: Is a directory\n", ""},
      {"a lookup table cannot be read", "PROGS.DAT", one_record, listing + Progress(1),
       "Read additional file PROGS.DAT: Is a directory\n", ""},
      {"a lookup table that is never asked is never read", "PRODS.DAT", one_record,
       listing + Progress(1) + Final(1), "", a_line, ""},
      {"the directories table cannot be read", "DIRS.DAT", one_record, listing + Progress(1),
       "Read paths table: Is a directory\n", a_line},
      {"the destination cannot be opened", "RAINBASE.DAT", one_record, listing,
       "Open destination file: Is a directory\n", "-"},
      {"the paths file cannot be opened", "PATHS.INI", one_record, listing + Progress(1),
       "Open paths file: Is a directory\n", a_line},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, {.Main = c.Main, .Progs = TableFile({""}, kProgsSize)});
    MakeDirectory(dir, c.Directory);
    auto expected = dir.Files();
    RunResult run = RunPrismcat(dir);
    EXPECT_EQ(run.Stdout, kBanner + c.Stdout);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.ExitCode, c.Stderr.empty() ? 0 : 1);
    if (c.RainbaseDat != "-") expected["RAINBASE.DAT"] = c.RainbaseDat;
    if (c.PathsIni != "-") expected["PATHS.INI"] = c.PathsIni;
    EXPECT_EQ(dir.Files(), expected);
  }
}

TEST(PrismcatRun, FullDestinationKeepsOnlyWholeLines) {
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "ONE"}, {.Name = "TWO"}, {.Name = "THREE"}})});
  auto expected = dir.Files();
  const std::string first = Line({.FileName = "ONE"});
  testing::RunOptions options;
  options.FileSizeLimit = static_cast<long long>(first.size() + 100);
  RunResult run = RunPrismcat(dir, options);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(2));
  EXPECT_EQ(run.Stderr, "Write to destination file: File too large\n");
  EXPECT_EQ(run.ExitCode, 1);
  expected["RAINBASE.DAT"] = first;
  EXPECT_EQ(dir.Files(), expected);
}

// PATHS.INI that cannot take the directories: the catalogue is complete,
// the paths file as it was, and the count, printed only after PATHS.INI,
// is not printed.
TEST(PrismcatRun, PathsIniThatCannotGrowLeavesTheCountUnprinted) {
  ScratchDir dir;
  const std::string old_paths = std::string(400, 'p') + "\r\n";
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "ONE"}}),
                       .Directories = TableFile({"GAMES\\ONE"}, kDirectoriesSize)});
  dir.Write("PATHS.INI", old_paths);
  auto expected = dir.Files();
  testing::RunOptions options;
  options.FileSizeLimit = static_cast<long long>(old_paths.size() + 10);
  RunResult run = RunPrismcat(dir, options);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(1));
  EXPECT_EQ(run.Stderr, "Write paths file: File too large\n");
  EXPECT_EQ(run.ExitCode, 1);
  expected["RAINBASE.DAT"] = Line({.FileName = "ONE"});
  EXPECT_EQ(dir.Files(), expected);
}

}  // namespace
}  // namespace vorlik::rainbow_test
