// PRISMCAT's files that cannot be opened, read or written, and table paths
// as DOS configurations write them: the built program in scratch directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/rainbow/prismcat_run.h"
#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::TableFile;
using testing::RunResult;
using testing::ScratchDir;

// Replaces the file `name` of the directory by an empty directory.
void MakeDirectory(const ScratchDir& dir, const std::string& name) {
  ::unlink((dir / name).c_str());
  // The result of unlink is ignored because outputs such as PATHS.INI do not exist yet. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(::mkdir((dir / name).c_str(), 0755), 0);
}

struct FailureCase {
  const char* What;
  const char* Directory;  // the file replaced by a directory
  std::string Main;
  std::string Stdout;  // after the banner
  std::string Stderr;
  std::string RainbaseDat;  // "-" when it is not created
  // Only a case that gets as far as opening the paths file sets this; an empty string means
  // created without a line.
  std::string PathsIni = "-";
};

// A directory can be opened for reading and fails only when it is read, so broken inputs show up
// as "Read" errors, and only once they are needed. Opening one for writing fails at once, hence
// the "Open" errors of the two outputs.
TEST(PrismcatRun, UnreadableFilesAndDirectoriesInTheWay) {
  const std::string listing = kStandardListing;
  // Entry numbers start at 1, so this record makes the run read PROGS.DAT. The entry there is an
  // empty text, which is why a_line has no title.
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
    // Taken before the run, so a file that the run creates or changes without the case naming it
    // fails the comparison.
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
  // Room for the first line and 100 bytes of the second. The file must still end after the first
  // line, with no piece of the second, and the third record is never reached.
  options.FileSizeLimit = static_cast<long long>(first.size() + 100);
  RunResult run = RunPrismcat(dir, options);
  EXPECT_EQ(run.Stdout, kBanner + std::string(kStandardListing) + Progress(2));
  EXPECT_EQ(run.Stderr, "Write to destination file: File too large\n");
  EXPECT_EQ(run.ExitCode, 1);
  expected["RAINBASE.DAT"] = first;
  EXPECT_EQ(dir.Files(), expected);
}

TEST(PrismcatRun, PosixDosTablePathsAreFoundRegardlessOfCase) {
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile({{.Progs = 1}})});
  ::unlink((dir / "PROGS.DAT").c_str());
  // Needs a file system that tells case apart; elsewhere the second mkdir fails because the name
  // exists.
  ASSERT_EQ(::mkdir((dir / "SUB").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  dir.Write("SUB/PROGS.DAT", TableFile({"Upper"}, kProgsSize));
  dir.Write("sub/PROGS.DAT", TableFile({"Lower"}, kProgsSize));
  dir.Write("Sub\\progs.dat", TableFile({"As written"}, kProgsSize));
  const std::string config = StandardConfig();
  // Each case puts its path over these 9 characters in a fresh copy of the configuration, so the
  // cases do not build on each other.
  const std::size_t at = config.find("PROGS.DAT");

  struct PathCase {
    std::string Path;
    std::string Title;
  };
  // For "sUB\progs.DAT" neither directory matches exactly, and SUB sorts before sub because 'S'
  // (0x53) is less than 's' (0x73). Components that are just "." are passed over.
  const PathCase cases[] = {
      {"Sub\\progs.dat", "As written"},  // a file of that very name comes first
      {"sub\\PROGS.DAT", "Lower"},       // every component matched exactly
      {"sUB\\progs.DAT", "Upper"},       // several matches: the first in byte order
      {".\\SUB\\.\\PROGS.DAT", "Upper"},
  };
  // The catalogue is removed before each run because runs append to it; otherwise the second case
  // would find the first one's line as well.
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.Path);
    dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, c.Path));
    ::unlink((dir / "RAINBASE.DAT").c_str());
    RunResult run = RunPrismcat(dir);
    // The listing shows the path as configured, not the name of the file that was found.
    EXPECT_NE(run.Stdout.find("Table [Database-Progs]       has filename \"" + c.Path + "\""),
              std::string::npos);
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("RAINBASE.DAT"), Line({.Title = c.Title}));
  }

  // No entry matches NOPE in any case, so the error is the plain "not found", with the path still
  // in its DOS spelling.
  dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, "NOPE\\PROGS.DAT"));
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "Open table file NOPE\\PROGS.DAT: No such file or directory\n");
  EXPECT_EQ(run.ExitCode, 1);
  // Here the first component exists but is a file, which gives a different error from a missing
  // one.
  dir.Write("RAINBOW.CFG", std::string(config).replace(at, 9, "MAIN.DAT\\PROGS.DAT"));
  run = RunPrismcat(dir);
  EXPECT_EQ(run.Stderr, "Open table file MAIN.DAT\\PROGS.DAT: Not a directory\n");
  EXPECT_EQ(run.ExitCode, 1);
}

}  // namespace
}  // namespace vorlik::rainbow_test
