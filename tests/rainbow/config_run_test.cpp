// PRISMCAT's configuration reader as the user meets it: the built program
// in a scratch directory with a hand-written configuration, its output, its
// exit code and the files it leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "tests/rainbow/prismcat_run.h"

namespace vorlik::rainbow_test {
namespace {

using testing::RunResult;
using testing::ScratchDir;

// The standard section of table `i` and its line in the listing.
const char* const kSection[] = {
    "[Database]\n<Mainfile-path> = MAIN.DAT\n",
    "[Database-Progs]\n<Path> = PROGS.DAT\n<Recordsize> = 40\n",
    "[Database-Producers]\n<Path> = PRODS.DAT\n<Recordsize> = 42\n",
    "[Database-Progtypes]\n<Path> = TYPES.DAT\n<Recordsize> = 10\n",
    "[Database-Directories]\n<Path> = DIRS.DAT\n<Recordsize> = 72\n",
    "[Database-Languages]\n<Path> = LANGS.DAT\n<Recordsize> = 8\n",
};
// Entry i belongs to kSection[i], and both arrays must keep the same order, since cases pair
// Sections(a, b) with Listed(a, b). The 256 of the main table stands in no section: the program
// supplies it, and a <Recordsize> given there does not change it.
const char* const kListed[] = {
    "Table [Database]             has filename \"MAIN.DAT\" and recordsize 256\n",
    "Table [Database-Progs]       has filename \"PROGS.DAT\" and recordsize 40\n",
    "Table [Database-Producers]   has filename \"PRODS.DAT\" and recordsize 42\n",
    "Table [Database-Progtypes]   has filename \"TYPES.DAT\" and recordsize 10\n",
    "Table [Database-Directories] has filename \"DIRS.DAT\" and recordsize 72\n",
    "Table [Database-Languages]   has filename \"LANGS.DAT\" and recordsize 8\n",
};

// Both ends are inclusive, so Sections(5, 5) is the last section alone, and 5 is the highest index
// the array has. Each entry ends in a line break, so a case can append its own lines directly.
std::string Sections(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i <= to; ++i) text += kSection[i];
  return text;
}

// Inclusive like Sections. A case in which table 3 fails its checks expects Listed(0, 2), the
// tables that passed before it.
std::string Listed(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i <= to; ++i) text += kListed[i];
  return text;
}

// The line of table 1 when a case changes its path or size; in a complete listing it goes between
// Listed(0, 0) and Listed(2, 5). The spacing must match the entry in kListed, as the output is
// compared byte for byte.
std::string ProgsListed(const std::string& path, int size = 40) {
  return "Table [Database-Progs]       has filename \"" + path + "\" and recordsize " +
         std::to_string(size) + "\n";
}

// One run with its expected result. Error chooses the branch in Check: a non-empty text means exit
// code 1 and no new files, an empty one means exit code 0 and both output files.
struct ConfigCase {
  const char* What;
  std::string Config;
  // Standard output after the banner: the tables listed before the end.
  std::string Listing;
  // Empty for a complete run.
  std::string Error;
  // File names with their contents, written beside the catalogue. A case that expects a complete
  // run with a path outside the standard set needs that file here, because a table file that
  // cannot be opened ends the run. The default lets the other cases leave it out.
  std::map<std::string, std::string> ExtraFiles = {};
};

// Runs the case on the standard catalogue with empty files and checks the
// output and every file left behind.
void Check(const ConfigCase& c) {
  // Check is called from loops, so the trace is what tells which case a failure belongs to.
  SCOPED_TRACE(c.What);
  ScratchDir dir;
  WriteCatalogue(dir, {});
  // Written after the catalogue, so that the case's text is the configuration in place when the
  // program starts.
  dir.Write("RAINBOW.CFG", c.Config);
  for (const auto& [name, bytes] : c.ExtraFiles) dir.Write(name, bytes);
  // Taken after all input is written and before the run: comparing with it later catches an input
  // that was changed or removed as well as an output that should not be there.
  std::map<std::string, std::string> expected_files = dir.Files();

  RunResult run = RunPrismcat(dir);
  // Compared whole, including its end: the message about a missing '=' has no line break after the
  // option name, while the other "Read config" messages end in one.
  EXPECT_EQ(run.Stderr, c.Error);
  if (c.Error.empty()) {
    // The blank line comes only after all six tables were listed. Final(0) fits because the
    // catalogue holds no main records.
    EXPECT_EQ(run.Stdout, kBanner + c.Listing + "\n" + Final(0));
    EXPECT_EQ(run.ExitCode, 0);
    // With no record to convert, a complete run still creates both output files, empty.
    expected_files["RAINBASE.DAT"] = "";
    expected_files["PATHS.INI"] = "";
  } else {
    // A failed run stops right after the listed tables, without the blank line, and expected_files
    // stays the snapshot, so not even empty output files may appear.
    EXPECT_EQ(run.Stdout, kBanner + c.Listing);
    EXPECT_EQ(run.ExitCode, 1);
  }
  EXPECT_EQ(dir.Files(), expected_files);
}

// In the failing cases Listing shows how far the run came. An error in a token or statement leaves
// it empty even after complete sections, so the configuration is read to its end before the first
// table is listed. A check that fails after that leaves the tables before it listed.
TEST(PrismcatRun, ConfigTokensAndStatements) {
  // 127 characters is the longest token accepted; a later case appends one more 'n' to reach 128.
  // Paths have a lower limit of their own: 67 characters pass and 68 fail, but under an unknown
  // section a path of 100 is ignored, as only the token limit applies there.
  const std::string long_name(127, 'n');
  // Three cases differ only in how the file ends. "<Recordsize>=" touching the end is dropped, so
  // the size is missing; "<Recordsize>" and a blank is an option whose '=' is not found;
  // "<Recordsize> =" gets an empty value, which reads as 0 and is out of range. Elsewhere
  // "<Path>=PROGS.DAT" is a single token: the next character looked at is the '<' of the following
  // line, so the message names the whole token. An empty path counts as set, and fails only when
  // the table file is opened.
  const std::vector<ConfigCase> cases = {
      {"plain configuration", Sections(0, 5), Listed(0, 5), ""},
      {"CR LF line ends, Ctrl-Z right after the last value ends the file",
       "[Database]\r\n<Mainfile-path> = MAIN.DAT\r\n" + std::string(kSection[1]) + Sections(2, 4) +
           "[Database-Languages]\r\n<Path> = LANGS.DAT\r\n<Recordsize> = 8" + "\x1A" +
           "\r\n<Recordsize> = \"unclosed\r\n",
       Listed(0, 5), ""},
      {"the last value needs no line break",
       Sections(0, 4) + "[Database-Languages]\n<Path> = LANGS.DAT\n<Recordsize> = 8", Listed(0, 5),
       ""},
      {"quoted and unquoted stretches join into one token",
       Sections(0, 0) + "[Database-Progs]\n<Path> = ab\"c d\"e\n<Recordsize> = 40\n" +
           Sections(2, 5),
       Listed(0, 0) + ProgsListed("abc de") + Listed(2, 5),
       "",
       {{"abc de", ""}}},
      {"two quotes alone are an empty value",
       Sections(0, 0) + "[Database-Progs]\n<Path> = \"\"\n<Recordsize> = 40\n" + Sections(2, 5),
       Listed(0, 0) + ProgsListed(""), "Open table file : No such file or directory\n"},
      {"'#' inside a token belongs to it; comments elsewhere are skipped",
       "# \"unclosed quote = in a comment\n" + Sections(0, 0) +
           "[Database-Progs] # tables\n<Path> = PROGS.DAT#1 # = \"not a value\n"
           "<Recordsize> = 40\n" +
           Sections(2, 5),
       Listed(0, 0) + ProgsListed("PROGS.DAT#1") + Listed(2, 5),
       "",
       {{"PROGS.DAT#1", ""}}},
      {"'=' alone after line breaks and comments, names on different lines",
       Sections(0, 0) +
           "[Database-Progs]\n<Path>\n# comment =\n   =\n\n\"PROGS.DAT\"\n"
           "<Recordsize> =40\n" +
           Sections(2, 5),
       Listed(0, 5), ""},
      {"'=' at the end of the option token",
       Sections(0, 0) + "[Database-Progs]\n<Path>= PROGS.DAT\n<Recordsize>= 40\n" + Sections(2, 5),
       Listed(0, 5), ""},
      {"option, '=' and value in one token name the whole token",
       Sections(0, 0) + "[Database-Progs]\n<Path>=PROGS.DAT\n<Recordsize> = 40\n", "",
       "Read config: Missing '=' sign in option <Path>=PROGS.DAT"},
      {"options before the first section and under unknown sections change nothing",
       "<Path> = NOPE.DAT\n<Recordsize> = 1\n" + Sections(0, 0) +
           "[Database-Progs]\n<Path> = PROGS.DAT\n[Database-Progsx]\n<Path> = NOPE.DAT\n"
           "<Recordsize> = 1\n[Database-Progs]\n<Recordsize> = 40\n" +
           Sections(2, 5),
       Listed(0, 5), ""},
      {"an ignored option still needs its '='", "<Colour> 3\n" + Sections(0, 5), "",
       "Read config: Missing '=' sign in option <Colour>"},
      {"names match regardless of case",
       "[DATABASE]\n<MAINFILE-PATH> = MAIN.DAT\n[database-progs]\n<path> = PROGS.DAT\n"
       "<recordSIZE> = 40\n" +
           Sections(2, 5),
       Listed(0, 5), ""},
      {"the main file keeps 256 and takes only <Mainfile-path>",
       "[Database]\n<Recordsize> = 100\n<Mainfile-path> = MAIN.DAT\n<Path> = PROGS.DAT\n" +
           Sections(1, 5),
       Listed(0, 5), ""},
      {"<Mainfile-path> does not set a lookup table's path",
       Sections(0, 0) + "[Database-Progs]\n<Mainfile-path> = PROGS.DAT\n<Recordsize> = 40\n" +
           Sections(2, 5),
       Listed(0, 0), "Read config: Missing filename for table [Database-Progs]\n"},
      {"an option given again replaces the earlier value",
       Sections(0, 0) + "[Database-Progs]\n<Path> = NOPE.DAT\n<Recordsize> = 9\n" +
           "<Path> = PROGS.DAT\n<Recordsize> = 40\n" + Sections(2, 5),
       Listed(0, 5), ""},
      {"an empty section head selects no table",
       Sections(0, 0) + "[Database-Progs]\n<Path> = PROGS.DAT\n[]\n<Path> = NOPE.DAT\n" +
           "<Recordsize> = 1\n[Database-Progs]\n<Recordsize> = 40\n" + Sections(2, 5),
       Listed(0, 5), ""},
      {"a section head split by a blank", Sections(0, 0) + "[Database Progs]\n", "",
       "Read config: Missing '=' sign in option [Database"},
      {"a section head joined from quoted stretches",
       Sections(0, 0) +
           "[Database\" \"Progs]\n<Path> = NOPE.DAT\n[Database\"-\"Progs]\n"
           "<Path> = PROGS.DAT\n<Recordsize> = 40\n" +
           Sections(2, 5),
       Listed(0, 5), ""},
      {"an empty option name is ignored with its '='", "\"\" = \"x y\"\n" + Sections(0, 5),
       Listed(0, 5), ""},
      {"'=' alone as an option token is an empty name with its '='", "= x\n" + Sections(0, 5),
       Listed(0, 5), ""},
      {"an empty option name without '='", "\"\" PROGS\n" + Sections(0, 5), "",
       "Read config: Missing '=' sign in option "},
      {"an option token that ends the file is dropped",
       Sections(0, 4) + "[Database-Languages]\n<Path> = LANGS.DAT\n<Recordsize>=", Listed(0, 4),
       "Read config: Missing recordsize for table [Database-Languages]\n"},
      {"an option token followed by a blank at the end of the file still needs its '='",
       Sections(0, 4) + "[Database-Languages]\n<Path> = LANGS.DAT\n<Recordsize> ", "",
       "Read config: Missing '=' sign in option <Recordsize>"},
      {"the file ends after '=': the empty value is applied",
       Sections(0, 4) + "[Database-Languages]\n<Path> = LANGS.DAT\n<Recordsize> =", Listed(0, 4),
       "Read config: Invalid recordsize 0 for table [Database-Languages] - allowed is 3 to "
       "768\n"},
      {"the file ends inside quotes", Sections(0, 0) + "[Database-Progs]\n<Path> = \"PROGS.DAT", "",
       "Read config: Unexpected end of configuration file\n"},
      {"a line ends inside quotes", Sections(0, 0) + "[Database-Progs]\n<Path> = \"PROGS\r\n.DAT\"",
       "", "Read config: Unexpected end of line in configuration file\n"},
      {"a configuration far longer than one read",
       "# " + std::string(10000, 'c') + "\r\n" + std::string(5000, ' ') + Sections(0, 5),
       Listed(0, 5), ""},
      {"a token of 127 characters", long_name + " = 1\n" + Sections(0, 5), Listed(0, 5), ""},
      {"a token of 128 characters", long_name + "n = 1\n" + Sections(0, 5), "",
       "Read config: Token too long in configuration file\n"},
      {"an unclosed quote that grows too long",
       Sections(0, 5) + "<Note> = \"" + std::string(130, 'q'), "",
       "Read config: Token too long in configuration file\n"},
      {"a path of 67 characters",
       Sections(0, 0) + "[Database-Progs]\n<Path> = " + std::string(67, 'P') +
           "\n<Recordsize> = 40\n" + Sections(2, 5),
       Listed(0, 0) + ProgsListed(std::string(67, 'P')) + Listed(2, 5),
       "",
       {{std::string(67, 'P'), ""}}},
      {"a path of 68 characters",
       Sections(0, 0) + "[Database-Progs]\n<Path> = " + std::string(68, 'P') + "\n", "",
       "Read config: Path too long for table [Database-Progs]\n"},
      {"a long path under an unknown section is ignored",
       "[Elsewhere]\n<Path> = " + std::string(100, 'P') + "\n" + Sections(0, 5), Listed(0, 5), ""},
  };
  // Check gives every case a fresh scratch directory, so cases cannot affect each other and may
  // stand in any order.
  for (const ConfigCase& c : cases) Check(c);
}

// A NUL byte inside a token ends its text, as it ends every text the
// programs take from a file: the names compared (section and option) and
// the path measured are the text up to it, the same text the path is
// stored as and a message shows.
TEST(PrismcatRun, ConfigTokenEndsAtANulByte) {
  using namespace std::string_literals;
  // The s suffix is needed: a plain literal turned into a std::string would stop at its first NUL
  // byte, and the rest of the case would be lost. In the path case the token has 8 + 1 + 70 = 79
  // bytes, more than the 67 a path may have, but the text up to the NUL is only the 8 of MAIN.DAT,
  // so it passes.
  const std::vector<ConfigCase> cases = {
      {"an option name with a NUL byte and more after it",
       "[Database]\n<Mainfile-path>\0junk = MAIN.DAT\n"s + Sections(1, 5), Listed(0, 5), ""},
      {"a path with a NUL byte and more than 67 bytes in all",
       "[Database]\n<Mainfile-path> = MAIN.DAT\0"s + std::string(70, 'y') + "\n" + Sections(1, 5),
       Listed(0, 5), ""},
      {"a section name with a NUL byte and more after it",
       Sections(0, 0) + "[Database-Progs\0x]\n<Path> = PROGS.DAT\n<Recordsize> = 40\n"s +
           Sections(2, 5),
       Listed(0, 5), ""},
  };
  for (const ConfigCase& c : cases) Check(c);
}

TEST(PrismcatRun, ConfigRecordSizes) {
  // The value goes into the configuration as it is, so a value with blanks or other white space
  // must bring its own quotes to stay one token.
  auto progs_size = [](const std::string& value) {
    return Sections(0, 0) + "[Database-Progs]\n<Path> = PROGS.DAT\n<Recordsize> = " + value + "\n" +
           Sections(2, 5);
  };
  // The message shows the number the program arrived at, not the text of the configuration: "abc"
  // is reported as 0 and 40000 as -25536.
  auto invalid = [](const std::string& value) {
    return "Read config: Invalid recordsize " + value +
           " for table [Database-Progs] - allowed is 3 to 768\n";
  };
  // The value is taken modulo 65536 as a signed 16-bit number and only then checked against 3 to
  // 768. 65576 - 65536 = 40 is therefore accepted, while 40000 - 65536 = -25536 is refused.
  // Reading stops at the first character that is not a digit, so "+40x" gives 40. A value without
  // digits gives 0 and is reported as invalid, not as missing.
  const std::vector<ConfigCase> cases = {
      {"blanks and tabs, a sign, digits up to the first other character", progs_size("\" \t+40x\""),
       Listed(0, 0) + ProgsListed("PROGS.DAT", 40) + Listed(2, 5), ""},
      {"the low 16 bits of the exact value", progs_size("65576"),
       Listed(0, 0) + ProgsListed("PROGS.DAT", 40) + Listed(2, 5), ""},
      {"the smallest allowed size", progs_size("3"),
       Listed(0, 0) + ProgsListed("PROGS.DAT", 3) + Listed(2, 5), ""},
      {"the largest allowed size", progs_size("768"),
       Listed(0, 0) + ProgsListed("PROGS.DAT", 768) + Listed(2, 5), ""},
      {"no digits give 0, which counts as set", progs_size("abc"), Listed(0, 0), invalid("0")},
      {"other white space before the digits is not skipped", progs_size("\"\v\f\r40\""),
       Listed(0, 0), invalid("0")},
      {"too small", progs_size("2"), Listed(0, 0), invalid("2")},
      {"too large", progs_size("769"), Listed(0, 0), invalid("769")},
      {"negative", progs_size("-5"), Listed(0, 0), invalid("-5")},
      {"wraps to a negative 16-bit value", progs_size("40000"), Listed(0, 0), invalid("-25536")},
  };
  for (const ConfigCase& c : cases) Check(c);
}

TEST(PrismcatRun, ConfigChecksRunTableByTableInOrder) {
  // For one table the path is checked first, then whether a size was given, then its range; only
  // then is the table listed and its file opened, before the next table's turn. So a missing size
  // in table 1 is reported although table 2 has an invalid one, and with NOPE.DAT in table 4 that
  // table is listed but table 5 is not.
  const std::vector<ConfigCase> cases = {
      {"an empty configuration", "", "", "Read config: Missing filename for table [Database]\n"},
      {"comments only", "# nothing\n  # here\n", "",
       "Read config: Missing filename for table [Database]\n"},
      {"table 3 without a path: tables 0 to 2 are listed first",
       Sections(0, 2) + "[Database-Progtypes]\n<Recordsize> = 10\n" + Sections(4, 5), Listed(0, 2),
       "Read config: Missing filename for table [Database-Progtypes]\n"},
      {"a table without record size",
       Sections(0, 1) + "[Database-Producers]\n<Path> = PRODS.DAT\n" + Sections(3, 5), Listed(0, 1),
       "Read config: Missing recordsize for table [Database-Producers]\n"},
      {"without path and record size, the path is missed first",
       Sections(0, 1) + "[Database-Producers]\n" + Sections(3, 5), Listed(0, 1),
       "Read config: Missing filename for table [Database-Producers]\n"},
      {"a missing record size is reported before an invalid one of a later table",
       Sections(0, 0) + "[Database-Progs]\n<Path> = PROGS.DAT\n" +
           "[Database-Producers]\n<Path> = PRODS.DAT\n<Recordsize> = 1\n" + Sections(3, 5),
       Listed(0, 0), "Read config: Missing recordsize for table [Database-Progs]\n"},
      {"a table file that is missing is listed before the failure",
       Sections(0, 3) + "[Database-Directories]\n<Path> = NOPE.DAT\n<Recordsize> = 72\n" +
           Sections(5, 5),
       Listed(0, 3) + "Table [Database-Directories] has filename \"NOPE.DAT\" and recordsize 72\n",
       "Open table file NOPE.DAT: No such file or directory\n"},
  };
  for (const ConfigCase& c : cases) Check(c);
}

TEST(PrismcatRun, ConfigurationFileNames) {
  // Differs from the standard sections only in the path of table 1, so the listing reveals which
  // of two configurations was read.
  const std::string other_progs =
      Sections(0, 0) + "[Database-Progs]\n<Path> = OTHER.DAT\n<Recordsize> = 40\n" + Sections(2, 5);
  // Ends with the blank line that Check adds by itself, because the comparison below puts only
  // Final(0) after the listing.
  const std::string other_listing = Listed(0, 0) + ProgsListed("OTHER.DAT") + Listed(2, 5) + "\n";
  struct NameCase {
    std::map<std::string, std::string> Configs;
    std::string Listing;
  };
  // RAINBOW.CFG is preferred when both names are present, SPECPIC.CFG is used when it stands
  // alone, and either is found in another letter case. The third case shows that the preference
  // also holds for the lower-case name.
  const std::vector<NameCase> cases = {
      {{{"RAINBOW.CFG", Sections(0, 5)}, {"SPECPIC.CFG", other_progs}}, Listed(0, 5) + "\n"},
      {{{"SPECPIC.CFG", other_progs}}, other_listing},
      {{{"rainbow.cfg", Sections(0, 5)}, {"SPECPIC.CFG", other_progs}}, Listed(0, 5) + "\n"},
      {{{"Specpic.Cfg", other_progs}}, other_listing},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Configs.begin()->first);
    ScratchDir dir;
    WriteCatalogue(dir, {});
    // Created in every case, as a table file that does not exist would end the run; without main
    // records it may be empty.
    dir.Write("OTHER.DAT", "");
    ::unlink((dir / "RAINBOW.CFG").c_str());
    // RAINBOW.CFG was removed just before, so the directory holds exactly the configurations of
    // the case, under the spelling the case gives.
    for (const auto& [name, text] : c.Configs) dir.Write(name, text);
    RunResult run = RunPrismcat(dir);
    EXPECT_EQ(run.Stdout, kBanner + c.Listing + Final(0));
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
  }
}

TEST(PrismcatRun, AConfigurationThatCannotBeReadWritesNothing) {
  // Both cases fail before any table is listed: one has nothing to open, the other opens but never
  // ends.
  const struct {
    const char* What;
    const char* LinkTarget;  // of RAINBOW.CFG; nullptr: no configuration
    std::string Stderr;
  } cases[] = {
      {"no configuration", nullptr,
       "Open ZX-Rainbow configuration file: No such file or directory\n"},
      {"an endless configuration", "/dev/zero",
       "Read config: Token too long in configuration file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, {});
    ::unlink((dir / "RAINBOW.CFG").c_str());
    // /dev/zero delivers NUL bytes without end. They are no blanks, so they gather in one token,
    // and the length limit stops the reading. The limit thus counts bytes, although the text of
    // such a token would end at its first NUL.
    if (c.LinkTarget != nullptr) {
      // Without the link this case would run as the one with no configuration, so a failure here
      // ends the test.
      ASSERT_EQ(::symlink(c.LinkTarget, (dir / "RAINBOW.CFG").c_str()), 0);
    }
    // Taken after the link is made, so that the link belongs to both sides of the comparison.
    const auto before = dir.Files();
    RunResult run = RunPrismcat(dir);
    EXPECT_EQ(run.Stdout, kBanner);
    EXPECT_EQ(run.Stderr, c.Stderr);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(dir.Files(), before);
  }
}

// A directory named RAINBOW.CFG opens on POSIX systems but cannot be read,
// and its read error counts as the end of the configuration: it reads as an
// empty one, and SPECPIC.CFG beside it is not looked at.
TEST(PrismcatRun, PosixADirectoryAsTheConfigurationReadsAsEmpty) {
  ScratchDir dir;
  WriteCatalogue(dir, {});
  ::unlink((dir / "RAINBOW.CFG").c_str());
  // mkdir fails on a name that exists, so the file of that name has to be removed first.
  ASSERT_EQ(::mkdir((dir / "RAINBOW.CFG").c_str(), 0755), 0);
  // A complete configuration: if the program turned to it, the tables would be listed and the run
  // would end with 0.
  dir.Write("SPECPIC.CFG", StandardConfig());
  const auto before = dir.Files();
  RunResult run = RunPrismcat(dir);
  EXPECT_EQ(run.Stdout, kBanner);
  // The same message as for an empty configuration, which shows that the directory was accepted as
  // the file and gave no text.
  EXPECT_EQ(run.Stderr, "Read config: Missing filename for table [Database]\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(dir.Files(), before);
}

}  // namespace
}  // namespace vorlik::rainbow_test
