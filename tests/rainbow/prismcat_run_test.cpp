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

// The files a run creates are ordinary data files: read and write for
// everyone, as far as the umask of the user allows, never executable.
TEST(PrismcatRun, CreatedFilesAreOrdinaryDataFiles) {
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Name = "A"}}),
                       .Directories = TableFile({"C:\\GAMES"}, kDirectoriesSize)});
  testing::RunOptions options;
  options.Umask = 0;
  RunResult run = RunPrismcat(dir, options);
  EXPECT_EQ(run.ExitCode, 0);
  for (const char* name : {"RAINBASE.DAT", "PATHS.INI"}) {
    SCOPED_TRACE(name);
    struct stat st = {};
    ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
  }
}

// The first `count` lines of the listing of the standard catalogue.
std::string ListingUpTo(std::size_t count) {
  const std::string listing = kStandardListing;
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = listing.find('\n', end) + 1;
  return listing.substr(0, end);
}

TEST(PrismcatRun, UnreadableFilesAndDirectoriesInTheWay) {
  const std::string listing = kStandardListing;
  const std::string one_record = MainFile({{.Name = "A.TAP", .Progs = 1}});
  const std::string a_line = Line({.FileName = "A       .TAP"});
  // A directory in place of a table is refused at its open, as any file
  // that is not a regular one is, before the destination is opened.
  const FailureCase cases[] = {
      {"the main file is a directory", "MAIN.DAT", one_record, ListingUpTo(1),
       "Open table file MAIN.DAT: Operation not supported\n", "-"},
      {"a lookup table is a directory", "PROGS.DAT", one_record, ListingUpTo(2),
       "Open table file PROGS.DAT: Operation not supported\n", "-"},
      {"a lookup table that is never asked is a directory", "PRODS.DAT", one_record, ListingUpTo(3),
       "Open table file PRODS.DAT: Operation not supported\n", "-"},
      {"the directories table is a directory", "DIRS.DAT", one_record, ListingUpTo(5),
       "Open table file DIRS.DAT: Operation not supported\n", "-"},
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

// A device or a FIFO named as a table gives records without end, or for
// as long as its writer likes: it is refused at its open, which does not
// wait for a writer, and nothing is written.
TEST(PrismcatRun, PosixTablesThatAreNotRegularFilesAreRefusedAtTheirOpen) {
  const struct {
    const char* what;
    const char* name;    // the table replaced
    bool fifo;           // a FIFO without a writer, else a link to /dev/zero
    std::size_t listed;  // lines of the listing before the failure
  } cases[] = {
      {"the main file is /dev/zero", "MAIN.DAT", false, 1},
      {"the main file is a FIFO", "MAIN.DAT", true, 1},
      {"a lookup table is a FIFO", "LANGS.DAT", true, 6},
      {"the directories table is /dev/zero", "DIRS.DAT", false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteCatalogue(dir, {.Main = MainFile({{.Name = "A.TAP"}})});
    ::unlink((dir / c.name).c_str());
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0644), 0);
    } else {
      ASSERT_EQ(::symlink("/dev/zero", (dir / c.name).c_str()), 0);
    }
    testing::RunOptions options;
    options.TimeoutSeconds = 10;
    RunResult run = RunPrismcat(dir, options);
    EXPECT_EQ(run.Stdout, kBanner + ListingUpTo(c.listed));
    EXPECT_EQ(run.Stderr, std::string("Open table file ") + c.name + ": Operation not supported\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(dir.Exists("RAINBASE.DAT"));
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
}

// The run's own RAINBASE.DAT named as its main file grows with every line
// the run writes: it is read as far as it reached at its open, so that the
// run ends after the records that were there.
TEST(PrismcatRun, MainFileThatGrowsWhileItIsReadEndsWhereItEndedAtItsOpen) {
  ScratchDir dir;
  WriteCatalogue(dir, {});
  dir.Write("RAINBOW.CFG", fixtures::RainbowConfigText({{"RAINBASE.DAT", ""},
                                                        {"PROGS.DAT", std::to_string(kProgsSize)},
                                                        {"PRODS.DAT", "42"},
                                                        {"TYPES.DAT", "10"},
                                                        {"DIRS.DAT", "72"},
                                                        {"LANGS.DAT", "8"}}));
  const std::string records = MainFile({{.Name = "ONE.TAP"}, {.Name = "TWO.TAP"}});
  dir.Write("RAINBASE.DAT", records);
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Stdout.ends_with(Progress(2) + Final(2))) << run.Stdout;
  EXPECT_EQ(dir.Read("RAINBASE.DAT"),
            records + Line({.FileName = "ONE     .TAP"}) + Line({.FileName = "TWO     .TAP"}));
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
