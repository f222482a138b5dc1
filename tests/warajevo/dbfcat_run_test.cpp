// DBFCAT as the user runs it: the built program in a scratch directory,
// with its standard output, standard error, exit code and every file it
// leaves behind compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/support/console_text.h"
#include "tests/support/program_run.h"
#include "tools/sample_catalogues.h"
#include "tools/warajevo_tables.h"

namespace vorlik {
namespace {

using fixtures::AdditionTable;
using fixtures::CodeRecord;
using fixtures::FileEntryRecord;
using fixtures::SoftwareRow;
using fixtures::SoftwareTable;
using testing::Final;
using testing::Progress;
using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;

const char kBanner[] =
    "\nDBFCAT - Convert Warajevo database files to VORLIK database files\n"
    "v1.1, written by the VORLIK tools developers\n"
    "Part of the VORLIK tools for ZX Spectrum program collections\n"
    "\n";

const char kFieldList[] =
    "Found field [SKRACENO  ] =   0\n"
    "Found field [PUNOIME   ] =  10\n"
    "Found field [PROIZVODJ ] =  40\n"
    "Found field [VRSTA     ] =  44\n"
    "Found field [GODISTE   ] =  48\n"
    "Found field [KOMPJUTER ] =  52\n"
    "Found field [MATERJEZIK] =  56\n"
    "Found field [TRAKA     ] =  60\n"
    "Found field [POZICIJA  ] =  70\n"
    "Found field [DODATNI   ] =  73\n"
    "Found field [PROBLEMI  ] =  83\n"
    "Found field [SIMULOPC  ] =  88\n"
    "Found field [OPIS      ] = 138\n"
    "Found field [PRIORITET ] = 148\n"
    "\n";

RunResult RunDbfcat(const ScratchDir& dir) {
  return RunProgram(DBFCAT_PATH, dir.Path());
}

// A catalogue line from its varying columns, the constant ones at their
// start values.
std::string Line(const std::string& title, const std::string& year, const std::string& publisher,
                 const std::string& memory, const std::string& file_name, const std::string& type,
                 const std::string& language) {
  char line[200];
  std::snprintf(
      line, sizeof line,
      "%-36s %-4s %-36s %-3s %s %s %-5s %-12s %-7s %-3s %-7s %s %s %-4s %-2s %s %s %s\r\n",
      title.c_str(), year.c_str(), publisher.c_str(), memory.c_str(), "1", " ", "     ",
      file_name.c_str(), type.c_str(), "255", "      0", " ", " ", "   0", "-1", " ", " ",
      language.c_str());
  return line;
}

TEST(DbfcatRun, SampleCatalogueGivesTheBundledResult) {
  ScratchDir dir;
  ASSERT_TRUE(fixtures::WriteWarajevoSample(dir.Path()));
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stdout, std::string(kBanner) + kFieldList + Progress(7) + Final(7));
  // The Windows build is checked against the same bytes.
  EXPECT_EQ(run.Stdout, testing::ReadFileBytes(GOLDEN_DIR "/sample/stdout"));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), testing::ReadFileBytes(GOLDEN_DIR "/sample/WARABASE.DAT"));
  EXPECT_EQ(dir.Read("PATHS.INI"), testing::ReadFileBytes(GOLDEN_DIR "/sample/PATHS.INI"));
  EXPECT_EQ(dir.Files().size(), 4u);
}

// The usual tables: the rows in SOFTWARE.DBF, the records in ADDITION.DBF.
void WriteTables(const ScratchDir& dir, const std::vector<SoftwareRow>& rows,
                 const std::string& addition_records) {
  dir.Write("SOFTWARE.DBF", SoftwareTable(rows));
  dir.Write(
      "ADDITION.DBF",
      AdditionTable(addition_records, static_cast<std::uint32_t>(addition_records.size() / 61)));
}

std::string Header(const std::vector<std::string>& names) {
  std::vector<fixtures::DbaseField> fields;
  for (const std::string& name : names) fields.push_back({name, 1});
  return fixtures::DbaseHeader(fields, 0);
}

std::vector<std::string> KnownNames() {
  std::vector<std::string> names;
  for (const auto& field : fixtures::SoftwareFields()) names.push_back(field.Name);
  return names;
}

TEST(DbfcatRun, MissingTableEndsBeforeAnythingIsWritten) {
  for (const char* missing : {"SOFTWARE.DBF", "ADDITION.DBF"}) {
    ScratchDir dir;
    WriteTables(dir, {}, "");
    std::filesystem::remove(dir / missing);
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stdout, kBanner);
    EXPECT_EQ(run.Stderr,
              std::string(missing[0] == 'S' ? "Open source file" : "Open addition file") +
                  ": No such file or directory\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(dir.Files().size(), 1u) << missing;
  }
}

TEST(DbfcatRun, HeaderInAnotherOrderKeepsTheTableOffsets) {
  std::vector<std::string> names = KnownNames();
  std::reverse(names.begin(), names.end());
  ScratchDir dir;
  std::string software = Header(names);
  software += ' ' + fixtures::SoftwareRecordBytes(
                        {"", "Reverse Order Test", "", "", "1990", "48  ", "", ""});
  software += '\x1A';
  dir.Write("SOFTWARE.DBF", software);
  dir.Write("ADDITION.DBF", AdditionTable("", 0));
  RunResult run = RunDbfcat(dir);
  std::string expected_list;
  const unsigned offsets[] = {148, 138, 88, 83, 73, 70, 60, 56, 52, 48, 44, 40, 10, 0};
  for (std::size_t i = 0; i < names.size(); ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Found field [%-10s] = %3u\n", names[i].c_str(), offsets[i]);
    expected_list += line;
  }
  EXPECT_EQ(run.Stdout, kBanner + expected_list + "\n" + Progress(1) + Final(1));
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), Line("Reverse Order Test", "1990", "", " 48", "", "", "Eng"));
}

TEST(DbfcatRun, FieldNamedTwiceLeavesTheUnnamedOneAtOffsetZero) {
  // PUNOIME is named twice and PROIZVODJ not at all: the publisher code is
  // then read from the start of the record.
  std::vector<std::string> names = KnownNames();
  names[2] = "PUNOIME";
  ScratchDir dir;
  std::string software = Header(names);
  software += ' ' + fixtures::SoftwareRecordBytes({"SH", "Twice Named", "", "", "", "", "", ""});
  software += '\x1A';
  dir.Write("SOFTWARE.DBF", software);
  dir.Write("ADDITION.DBF", AdditionTable("", 0));
  RunResult run = RunDbfcat(dir);
  EXPECT_NE(run.Stdout.find("Found field [PUNOIME   ] =  10\nFound field [PUNOIME   ] =  10\n"
                            "Found field [VRSTA     ] =  44\n"),
            std::string::npos);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), Line("Twice Named", "", "SH  ", " 48", "", "", "Eng"));
}

TEST(DbfcatRun, HeaderFaultsEndTheRunWithTheirMessages) {
  struct Case {
    const char* what;
    std::string software;
    std::string list;  // found-field lines printed before the failure
    std::string error;
  };
  std::vector<std::string> unknown_third = KnownNames();
  unknown_third[2] = "AUTOR";
  const std::string full = Header(KnownNames());
  std::string unterminated = full;
  unterminated.replace(32, 32, std::string(32, 'N'));  // a name that fills its descriptor
  const std::vector<Case> cases = {
      {"unknown third field", Header(unknown_third),
       "Found field [SKRACENO  ] =   0\nFound field [PUNOIME   ] =  10\n",
       "Unknown field: \"AUTOR\"\n"},
      {"name without NUL", unterminated, "", "Unknown field: \"" + std::string(32, 'N') + "\"\n"},
      {"header cut inside a descriptor", full.substr(0, 32 + 32 * 3 + 5),
       std::string(kFieldList).substr(0, 31 * 3), "Read source file: Unexpected end of file\n"},
      {"header cut before its last 2 bytes", full.substr(0, 481),
       std::string(kFieldList).substr(0, 31 * 14), "Read source file: Unexpected end of file\n"},
      {"table shorter than its first descriptor", "short", "",
       "Read source file: Unexpected end of file\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.Write("SOFTWARE.DBF", c.software);
    dir.Write("ADDITION.DBF", AdditionTable("", 0));
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stdout, kBanner + c.list) << c.what;
    EXPECT_EQ(run.Stderr, c.error) << c.what;
    EXPECT_EQ(run.ExitCode, 1) << c.what;
    // The destination is opened before the header is checked.
    EXPECT_EQ(dir.Read("WARABASE.DAT"), "") << c.what;
    EXPECT_FALSE(dir.Exists("PATHS.INI")) << c.what;
  }
}

TEST(DbfcatRun, EmptyTableStillWritesPathsIni) {
  ScratchDir dir;
  WriteTables(dir, {}, "");
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stdout, std::string(kBanner) + kFieldList + Final(0));
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), "");
  EXPECT_EQ(dir.Read("PATHS.INI"), "");
}

TEST(DbfcatRun, TableWithoutEndMarkerWarnsAndEndsNormally) {
  const SoftwareRow row = {"", "Unmarked End", "", "", "1989", "", "", ""};
  const std::string full = SoftwareTable({row, row});
  const struct {
    const char* what;
    std::string software;
    unsigned converted;
  } cases[] = {
      {"no end marker", full.substr(0, full.size() - 1), 2},
      {"partial last record", full.substr(0, full.size() - 1 - 75), 1},
      {"flag byte only", full.substr(0, full.size() - 150), 1},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.Write("SOFTWARE.DBF", c.software);
    dir.Write("ADDITION.DBF", AdditionTable("", 0));
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stdout,
              std::string(kBanner) + kFieldList + Progress(c.converted) + Final(c.converted))
        << c.what;
    EXPECT_EQ(run.Stderr, "WARNING: Unexpected end-of-file!\n") << c.what;
    EXPECT_EQ(run.ExitCode, 0) << c.what;
    std::string lines;
    for (unsigned i = 0; i < c.converted; ++i)
      lines += Line("Unmarked End", "1989", "", " 48", "", "", "Eng");
    EXPECT_EQ(dir.Read("WARABASE.DAT"), lines) << c.what;
    EXPECT_EQ(dir.Read("PATHS.INI"), "") << c.what;
  }
}

TEST(DbfcatRun, RecordMapping) {
  struct Case {
    const char* what;
    SoftwareRow row;
    std::string line;
  };
  const std::string codes =
      CodeRecord('V', "PB", "Voted Best") +  // a 'V' with a 'P' code
      CodeRecord('P', "PB", "Pebble Hill Soft", '*') +
      CodeRecord('P', "PB", "Second Of Same Code") + CodeRecord('P', "LONG", std::string(40, 'L')) +
      CodeRecord('V', "SIM", "Simulation") + CodeRecord('J', "HR", "Hrvatski") +
      CodeRecord('P', "12  ", "Twelve") + CodeRecord('P', "123 ", "One-two-three");
  const std::string entries =
      FileEntryRecord('T', "starfall", "GAMES\\SPACE", 'x') +
      FileEntryRecord('M', "CARTRID", "A") +                    // one character: no directory
      FileEntryRecord('S', "SNAP", "AB") +                      // two characters: a directory
      FileEntryRecord('S', std::string("NU\0LL", 5), "X\\Y") +  // name ends at its NUL
      FileEntryRecord('T', "GALAXIAN", "SHOULD\\NOT\\BE\\FOUND");
  const std::vector<Case> cases = {
      {"deleted code record found first, 'V' of the same code not taken",
       {"", "Pebble", "PB", "SIM", "1982", "+2  ", "HR", "Xstarfall "},
       Line("Pebble", "1982", "Pebble Hill Soft", "128", "STARFALL.TAP", "Simulat", "Hrv")},
      {"unknown and blank codes",
       {"", "Unknowns", "QQ", "", "", "48  ", "ZZ", ""},
       Line("Unknowns", "", "QQ  ", " 48", "", "    ", "Eng")},
      {"long publisher text cut to the column",
       {"", "Long", "LONG", "", "", "128K", "", "Acartrid  "},
       Line("Long", "", std::string(36, 'L'), " 48", "", "    ", "Eng")},
      {"code compared with its trailing blanks",
       {"", "Twelve", "12", "", "", "+3  ", "", "ACARTRID  "},
       Line("Twelve", "", "Twelve", "128", "CARTRID .MDR", "    ", "Eng")},
      {"two-character directory, snapshot",
       {"", "Snap", "123", "", "", "    ", "", "ZSNAP     "},
       Line("Snap", "", "One-two-three", " 48", "SNAP    .Z80", "    ", "Eng")},
      {"entry name up to its NUL",
       {"", "Nul", "", "", "", "", "", std::string("ZNU\0LL    ", 10)},
       Line("Nul", "", "    ", " 48", "NU.Z80", "    ", "Eng")},
      {"empty tape field looks nothing up",
       {"", "Empty Tape", "", "", "", "", "", std::string("\0GALAXIAN", 9)},
       Line("Empty Tape", "", "    ", " 48", "", "    ", "Eng")},
  };
  std::vector<SoftwareRow> rows;
  std::string expected;
  for (const Case& c : cases) {
    rows.push_back(c.row);
    expected += c.line;
  }
  ScratchDir dir;
  WriteTables(dir, rows, codes + entries);
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), expected);
  EXPECT_EQ(dir.Read("PATHS.INI"),
            "GameDir                = GAMES\\SPACE\r\n"
            "GameDir                = AB\r\n"
            "GameDir                = X\\Y\r\n");
}

TEST(DbfcatRun, ExistingFilesAreExtendedAndRepeatedRunsAppendAgain) {
  ScratchDir dir;
  WriteTables(dir, {{"", "Repeat", "", "", "", "", "", "AREPEAT   "}},
              FileEntryRecord('T', "REPEAT", "games\\again"));
  dir.Write("WARABASE.DAT", "old line\r\n\x1A");
  dir.Write("PATHS.INI", "[VORLIK]\r\nGameDir = C:\\OLD\x1A");
  const std::string line = Line("Repeat", "", "    ", " 48", "REPEAT  .TAP", "    ", "Eng");
  const std::string dir_line = "GameDir                = GAMES\\AGAIN\r\n";
  ASSERT_EQ(RunDbfcat(dir).ExitCode, 0);
  // The end mark of the paths file goes, and the first new line starts a line of its own.
  EXPECT_EQ(dir.Read("WARABASE.DAT"), "old line\r\n\x1A" + line);
  EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\nGameDir = C:\\OLD\r\n" + dir_line);
  ASSERT_EQ(RunDbfcat(dir).ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), "old line\r\n\x1A" + line + line);
  EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\nGameDir = C:\\OLD\r\n" + dir_line + dir_line);
}

TEST(DbfcatRun, PathsIniEndMarkIsCutEvenWithoutDirectories) {
  ScratchDir dir;
  WriteTables(dir, {}, "");
  dir.Write("PATHS.INI", "GameDir = X");
  ASSERT_EQ(RunDbfcat(dir).ExitCode, 0);
  EXPECT_EQ(dir.Read("PATHS.INI"), "GameDir = X");  // nothing added without directories
  dir.Write("PATHS.INI", "GameDir = X\x1A");
  ASSERT_EQ(RunDbfcat(dir).ExitCode, 0);
  EXPECT_EQ(dir.Read("PATHS.INI"), "GameDir = X");
}

TEST(DbfcatRun, FileNamesAreMatchedRegardlessOfCase) {
  ScratchDir dir;
  dir.Write("software.dbf", SoftwareTable({{"", "Lower Case", "", "", "", "", "", "ALOWER    "}}));
  dir.Write("Addition.Dbf", AdditionTable(FileEntryRecord('S', "LOWER", "LOW\\DIR"), 1));
  dir.Write("warabase.dat", "");
  dir.Write("Paths.ini", "");
  dir.Write("PATHS.INI.BAK", "not this one");
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("warabase.dat"),
            Line("Lower Case", "", "    ", " 48", "LOWER   .Z80", "    ", "Eng"));
  EXPECT_EQ(dir.Read("Paths.ini"), "GameDir                = LOW\\DIR\r\n");
  EXPECT_EQ(dir.Files().size(), 5u);  // no second file of either name
}

TEST(DbfcatRun, TheMostDirectoriesAreAcceptedAndOneMoreEndsTheRun) {
  std::vector<SoftwareRow> rows;
  std::string entries;
  for (int i = 0; i < 255; ++i) {
    char name[8];
    char tape[9];
    char directory[8];
    std::snprintf(name, sizeof name, "P%d", i);
    std::snprintf(tape, sizeof tape, "AP%d", i);
    std::snprintf(directory, sizeof directory, "DIR%d", i);
    rows.push_back({"", name, "", "", "", "", "", tape});
    entries += FileEntryRecord('T', name, directory);
  }
  rows.push_back({"", "Again", "", "", "", "", "", "AP0"});
  ScratchDir dir;
  WriteTables(dir, rows, entries);
  dir.Write("PATHS.INI", "untouched");
  RunResult full = RunDbfcat(dir);
  EXPECT_EQ(full.Stderr, "Too many different paths found - max is 254\n");
  EXPECT_EQ(full.ExitCode, 1);
  EXPECT_EQ(full.Stdout, std::string(kBanner) + kFieldList + Progress(255));
  const std::string lines = dir.Read("WARABASE.DAT");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 254);
  EXPECT_EQ(dir.Read("PATHS.INI"), "untouched");

  // Without the 255th directory the run ends normally.
  rows.erase(rows.begin() + 254);
  ScratchDir ok_dir;
  WriteTables(ok_dir, rows, entries);
  RunResult ok = RunDbfcat(ok_dir);
  EXPECT_EQ(ok.ExitCode, 0);
  const std::string paths = ok_dir.Read("PATHS.INI");
  EXPECT_EQ(std::count(paths.begin(), paths.end(), '\n'), 254);
}

TEST(DbfcatRun, UnreadableFilesFailWithTheSystemsText) {
  struct Case {
    const char* what;
    const char* directory_name;  // a directory where this file should be
    std::string error;
  };
  const std::vector<Case> cases = {
      {"source is a directory", "SOFTWARE.DBF", "Read source file: Is a directory\n"},
      {"addition table is a directory", "ADDITION.DBF", "Read addition file: Is a directory\n"},
      {"destination is a directory", "WARABASE.DAT", "Open destination file: Is a directory\n"},
      {"paths file is a directory", "PATHS.INI", "Open paths file: Is a directory\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteTables(dir, {{"", "Unreadable", "FG", "", "", "", "", ""}}, "");
    std::filesystem::remove(dir / c.directory_name);
    std::filesystem::create_directory(dir / c.directory_name);
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stderr, c.error) << c.what;
    EXPECT_EQ(run.ExitCode, 1) << c.what;
  }
}

TEST(DbfcatRun, FullDestinationKeepsWholeLinesOnly) {
  ScratchDir dir;
  std::vector<SoftwareRow> rows(5, SoftwareRow{"", "Disk Full", "", "", "", "", "", ""});
  WriteTables(dir, rows, "");
  dir.Write("WARABASE.DAT", "previous\r\n");
  dir.Write("PATHS.INI", "kept\r\n");
  const std::string line = Line("Disk Full", "", "    ", " 48", "", "    ", "Eng");
  testing::RunOptions options;
  options.FileSizeLimit = static_cast<long long>(10 + 2 * line.size() + 50);
  RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
  EXPECT_EQ(run.Stderr, "Write to destination file: File too large\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), "previous\r\n" + line + line);
  EXPECT_EQ(dir.Read("PATHS.INI"), "kept\r\n");
}

TEST(DbfcatRun, PathsIniThatCannotGrowIsLeftAsItWas) {
  ScratchDir dir;
  WriteTables(dir, {{"", "Grow", "", "", "", "", "", "AGROW"}},
              FileEntryRecord('T', "GROW", "GROW\\DIR"));
  const std::string old_paths = std::string(400, 'p') + "\x1A";
  dir.Write("PATHS.INI", old_paths);
  testing::RunOptions options;
  options.FileSizeLimit = 410;
  RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
  EXPECT_EQ(run.Stderr, "Write paths file: File too large\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(dir.Read("PATHS.INI"), old_paths);
  EXPECT_EQ(dir.Read("WARABASE.DAT"),
            Line("Grow", "", "    ", " 48", "GROW    .TAP", "    ", "Eng"));
}

TEST(DbfcatRun, CountGoesOnPast65535) {
  ScratchDir dir;
  std::string software = fixtures::DbaseHeader(fixtures::SoftwareFields(), 65537);
  const std::string record = ' ' + fixtures::SoftwareRecordBytes({"", "", "", "", "", "", "", ""});
  for (int i = 0; i < 65537; ++i) software += record;
  software += '\x1A';
  dir.Write("SOFTWARE.DBF", software);
  dir.Write("ADDITION.DBF", AdditionTable("", 0));
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Stdout.find(
                "\rRecord: 65536  |\r\rRecord: 65537  /\rNumber of records processed: 65537\n"),
            std::string::npos);
}

TEST(DbfcatRun, NewDestinationIsAnOrdinaryDataFile) {
  ScratchDir dir;
  WriteTables(dir, {}, "");
  testing::RunOptions options;
  options.Umask = 027;
  ASSERT_EQ(RunProgram(DBFCAT_PATH, dir.Path(), options).ExitCode, 0);
  EXPECT_EQ(std::filesystem::status(dir / "WARABASE.DAT").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

}  // namespace
}  // namespace vorlik
