// DBFCAT as the user runs it: the built program in a scratch directory,
// with its standard output, standard error, exit code and every file it
// leaves behind compared byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "tests/support/catalogue_line.h"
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

// A catalogue line from DBFCAT's varying columns, the others at their start
// values.
std::string Line(const std::string& title, const std::string& year, const std::string& publisher,
                 const std::string& memory, const std::string& file_name, const std::string& type,
                 const std::string& language) {
  return testing::Line({.Title = title,
                        .Year = year,
                        .Publisher = publisher,
                        .Memory = memory,
                        .FileName = file_name,
                        .ProgramType = type,
                        .Language = language});
}

// The sample as the Warajevo program saves it, and as a dBASE program saves
// it again with a field added to each table: the same bytes from both.
TEST(DbfcatRun, SampleCatalogueGivesTheBundledResult) {
  for (auto saved_by :
       {fixtures::WarajevoSavedBy::kWarajevo, fixtures::WarajevoSavedBy::kDbaseProgram}) {
    SCOPED_TRACE(saved_by == fixtures::WarajevoSavedBy::kWarajevo ? "Warajevo" : "dBASE");
    ScratchDir dir;
    ASSERT_TRUE(fixtures::WriteWarajevoSample(dir.Path(), saved_by));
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

TEST(DbfcatRun, FieldsAreFoundByNameInAnyOrder) {
  // Each field keeps the offset of its place in the usual table, wherever its
  // descriptor stands; a field that is not named at all is read from offset 0.
  const std::map<std::string, unsigned> offsets = {
      {"SKRACENO", 0},   {"PUNOIME", 10},    {"PROIZVODJ", 40}, {"VRSTA", 44},     {"GODISTE", 48},
      {"KOMPJUTER", 52}, {"MATERJEZIK", 56}, {"TRAKA", 60},     {"POZICIJA", 70},  {"DODATNI", 73},
      {"PROBLEMI", 83},  {"SIMULOPC", 88},   {"OPIS", 138},     {"PRIORITET", 148}};
  std::vector<std::string> reversed = KnownNames();
  std::reverse(reversed.begin(), reversed.end());
  std::vector<std::string> twice = KnownNames();
  twice[2] = "PUNOIME";  // PUNOIME named twice, PROIZVODJ not at all
  const struct {
    const char* what;
    std::vector<std::string> names;
    SoftwareRow row;
    std::string line;
  } cases[] = {
      {"descriptors in reverse order",
       reversed,
       {"", "Reverse Order Test", "", "", "1990", "48  ", "", ""},
       Line("Reverse Order Test", "1990", "", " 48", "", "", "Eng")},
      {"a field named twice, the publisher code then read from the record's start",
       twice,
       {"SH", "Twice Named", "", "", "", "", "", ""},
       Line("Twice Named", "", "SH  ", " 48", "", "", "Eng")},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.Write("SOFTWARE.DBF",
              Header(c.names) + ' ' + fixtures::SoftwareRecordBytes(c.row) + '\x1A');
    dir.Write("ADDITION.DBF", AdditionTable("", 0));
    RunResult run = RunDbfcat(dir);
    std::string expected_list;
    for (const std::string& name : c.names) {
      char line[64];
      std::snprintf(line, sizeof line, "Found field [%-10s] = %3u\n", name.c_str(),
                    offsets.at(name));
      expected_list += line;
    }
    EXPECT_EQ(run.Stdout, kBanner + expected_list + "\n" + Progress(1) + Final(1)) << c.what;
    EXPECT_EQ(run.Stderr, "") << c.what;
    EXPECT_EQ(run.ExitCode, 0) << c.what;
    EXPECT_EQ(dir.Read("WARABASE.DAT"), c.line) << c.what;
  }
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
  std::vector<std::string> small_letters = KnownNames();
  small_letters[1] = "punoime";
  std::vector<std::string> empty_fourth = KnownNames();
  empty_fourth[3] = "";
  std::vector<std::string> longer_eighth = KnownNames();
  longer_eighth[7] = "TRAKA2";  // a known name with more after it
  const std::string full = Header(KnownNames());
  std::string unterminated = full;
  unterminated.replace(32, 32, std::string(32, 'N'));  // a name that fills its descriptor
  const std::vector<Case> cases = {
      {"unknown third field", Header(unknown_third),
       "Found field [SKRACENO  ] =   0\nFound field [PUNOIME   ] =  10\n",
       "Unknown field: \"AUTOR\"\n"},
      {"field names compared case-sensitively", Header(small_letters),
       "Found field [SKRACENO  ] =   0\n", "Unknown field: \"punoime\"\n"},
      {"name without NUL", unterminated, "", "Unknown field: \"" + std::string(32, 'N') + "\"\n"},
      {"header cut inside a descriptor", full.substr(0, 32 + 32 * 3 + 5),
       std::string(kFieldList).substr(0, 31 * 3), "Read source file: Unexpected end of file\n"},
      {"header cut before its last 2 bytes", full.substr(0, 481),
       std::string(kFieldList).substr(0, 31 * 14), "Read source file: Unexpected end of file\n"},
      {"table shorter than its first descriptor", "short", "",
       "Read source file: Unexpected end of file\n"},
      {"descriptor with an empty name", Header(empty_fourth),
       std::string(kFieldList).substr(0, 31 * 3), "Unknown field: \"\"\n"},
      {"name that begins with a known one", Header(longer_eighth),
       std::string(kFieldList).substr(0, 31 * 7), "Unknown field: \"TRAKA2\"\n"},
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

// `table` with the 16-bit value at `at` of its header replaced.
std::string WithHeaderValue(std::string table, std::size_t at, std::size_t value) {
  table[at] = static_cast<char>(value & 0xFF);
  table[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  return table;
}

std::size_t HeaderValue(const std::string& table, std::size_t at) {
  return static_cast<unsigned char>(table[at]) |
         static_cast<std::size_t>(static_cast<unsigned char>(table[at + 1])) << 8;
}

// `table` with `count` NUL bytes between the end of its header, as its
// header length gives it, and its records, and a header length that says so.
std::string WithPaddedHeader(const std::string& table, std::size_t count) {
  const std::size_t header_length = HeaderValue(table, 8);
  std::string padded = table;
  padded.insert(header_length, count, '\0');
  return WithHeaderValue(padded, 8, header_length + count);
}

// Tables saved by programs other than the Warajevo program are read at the
// header and record lengths of their headers; values that cannot be right
// give way to the Warajevo program's layout. Every case gives the run of
// the same catalogue as the Warajevo program saves it, byte for byte.
TEST(DbfcatRun, TablesAreReadByTheLengthsTheirHeadersGive) {
  const std::vector<SoftwareRow> rows = {
      {"HARBOUR", "Harbour of Brass", "KL", "STR", "1985", "128 ", "EN", "AHARBOUR  "},
      {"GLIDER", "Paper Glider", "KL", "SIM", "1987", "48  ", "HR", "BGLIDER   "},
      {"", "Ninth Lock", "ZZ", "", "1984", "+3  ", "", "C         "},
  };
  const std::string records =
      CodeRecord('P', "KL", "Kestrel Lane Software") + CodeRecord('V', "STR", "Strategy") +
      CodeRecord('V', "SIM", "Simulation") + CodeRecord('J', "EN", "English") +
      CodeRecord('J', "HR", "Hrvatski") + FileEntryRecord('T', "HARBOUR", "games\\strat") +
      FileEntryRecord('S', "GLIDER", "GAMES\\SIM");
  const std::string software = SoftwareTable(rows);
  const std::string addition = AdditionTable(records, 7);
  using fixtures::AddedField;
  using fixtures::HeaderEnd;
  const AddedField note = {{"NAPOMENA", 10}, {"first note", "second", "third note"}};
  const std::string software_added = SoftwareTable(rows, HeaderEnd::kDbase, {note});
  ASSERT_EQ(HeaderValue(software_added, 8), 513u);
  ASSERT_EQ(HeaderValue(software_added, 10), 160u);
  // A header of the usual 14 descriptors whose records carry 10 bytes that
  // no descriptor names, and whose header length nobody filled in.
  std::string software_undescribed = fixtures::DbaseHeader(fixtures::SoftwareFields(), 3);
  for (const SoftwareRow& row : rows) {
    software_undescribed += ' ' + fixtures::SoftwareRecordBytes(row) + "0123456789";
  }
  software_undescribed =
      WithHeaderValue(WithHeaderValue(software_undescribed + '\x1A', 8, 0), 10, 160);
  // A logical field of one character added to each table: records of 151
  // and 62 bytes.
  const AddedField flag = {{"AKTIVAN", 1}, {"T", "F", "T", "F"}};
  // The last record of ADDITION.DBF (the snapshot's file entry) with its
  // known bytes only: the table ends before its added field and end marker.
  const std::string addition_added =
      AdditionTable(records, 7, HeaderEnd::kDbase, {{{"IZVOR", 9}, {"tape", "", "x", "disk"}}});
  const std::string addition_cut = addition_added.substr(0, addition_added.size() - 9 - 1);

  const struct {
    const char* what;
    std::string software;
    std::string addition;
  } cases[] = {
      {"both headers ending in one byte", SoftwareTable(rows, HeaderEnd::kDbase),
       AdditionTable(records, 7, HeaderEnd::kDbase)},
      {"a ten-character field added to SOFTWARE.DBF (header 513, records 160)", software_added,
       addition},
      {"a field added to ADDITION.DBF", software, addition_added},
      {"a field added to ADDITION.DBF, its last record cut after the known bytes", software,
       addition_cut},
      {"a one-character field added to both tables", SoftwareTable(rows, HeaderEnd::kDbase, {flag}),
       AdditionTable(records, 7, HeaderEnd::kDbase, {flag})},
      // What follows the end marker is never read, even a whole record.
      {"a record after the end marker",
       software + ' ' + fixtures::SoftwareRecordBytes(rows[0]) + '\x1A', addition},
      {"headers padded beyond their terminators", WithPaddedHeader(software, 31),
       WithPaddedHeader(addition, 7)},
      {"header lengths of 0", WithHeaderValue(software, 8, 0), WithHeaderValue(addition, 8, 0)},
      {"header lengths one too small", WithHeaderValue(software, 8, 480),
       WithHeaderValue(addition, 8, 64)},
      {"header lengths one past the end of the file",
       WithHeaderValue(software, 8, software.size() + 1),
       WithHeaderValue(addition, 8, addition.size() + 1)},
      {"record lengths one too small", WithHeaderValue(software, 10, 149),
       WithHeaderValue(addition, 10, 60)},
      {"record lengths of 0", WithHeaderValue(software, 10, 0), WithHeaderValue(addition, 10, 0)},
      {"padded header, record length 0", WithHeaderValue(WithPaddedHeader(software, 31), 10, 0),
       WithHeaderValue(WithPaddedHeader(addition, 7), 10, 0)},
      {"header length 0, records of 160", software_undescribed, addition},
  };
  const std::string lines = Line("Harbour of Brass", "1985", "Kestrel Lane Software", "128",
                                 "HARBOUR .TAP", "Strateg", "Eng") +
                            Line("Paper Glider", "1987", "Kestrel Lane Software", " 48",
                                 "GLIDER  .Z80", "Simulat", "Hrv") +
                            Line("Ninth Lock", "1984", "ZZ  ", "128", "", "    ", "Eng");
  const std::string paths =
      "GameDir                = GAMES\\STRAT\r\n"
      "GameDir                = GAMES\\SIM\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("SOFTWARE.DBF", c.software);
    dir.Write("ADDITION.DBF", c.addition);
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stdout, std::string(kBanner) + kFieldList + Progress(3) + Final(3));
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), lines);
    EXPECT_EQ(dir.Read("PATHS.INI"), paths);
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
  const std::string longer =
      SoftwareTable({row, row}, fixtures::HeaderEnd::kDbase, {{{"NAPOMENA", 10}, {}}});
  // A header length at the very end of the file is the file's own.
  std::string header_only = full;
  header_only[8] = static_cast<char>(full.size() & 0xFF);
  header_only[9] = static_cast<char>(full.size() >> 8);
  const struct {
    const char* what;
    std::string software;
    unsigned converted;
  } cases[] = {
      {"no end marker", full.substr(0, full.size() - 1), 2},
      {"partial last record", full.substr(0, full.size() - 1 - 75), 1},
      {"flag byte only", full.substr(0, full.size() - 150), 1},
      {"added field of the last record cut short", longer.substr(0, longer.size() - 1 - 4), 2},
      {"known fields of the last record cut short", longer.substr(0, longer.size() - 1 - 11), 1},
      {"header length at the end of the file", header_only, 0},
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
      CodeRecord('P', "12  ", "Twelve") + CodeRecord('P', "123 ", "One-two-three") +
      // Blank codes are never looked up, whatever the table holds for them.
      CodeRecord('P', "    ", "Blank Publisher") + CodeRecord('V', "    ", "Blank Type") +
      CodeRecord('J', "    ", "Blank Language") +
      // Codes equal in their first three characters only.
      CodeRecord('P', "KESX", "Wrong Kestrel") + CodeRecord('P', "KEST", "Kestrel Lane") +
      CodeRecord('V', "ARCX", "Wrong Arcade") + CodeRecord('V', "ARCD", "Arcade") +
      CodeRecord('J', "HRVX", "Wrong Language") + CodeRecord('J', "HRVA", "Hrvatski");
  const std::string entries =
      FileEntryRecord('T', "starfall", "GAMES\\SPACE", 'x') +
      FileEntryRecord('M', "CARTRID", "A") +                    // one character: no directory
      FileEntryRecord('S', "SNAP", "AB") +                      // two characters: a directory
      FileEntryRecord('S', std::string("NU\0LL", 5), "X\\Y") +  // name ends at its NUL
      FileEntryRecord('T', "GALAXIAN", "SHOULD\\NOT\\BE\\FOUND") +
      FileEntryRecord('T', "FULLDIR", std::string(34, 'D') + "Z") +       // all 35 characters
      FileEntryRecord('T', "INNER", "AB" + std::string(14, ' ') + "C") +  // blanks inside stay
      FileEntryRecord('T', "ONENUL", std::string("A\0BC", 4)) +  // one character before a NUL
      FileEntryRecord('T', "", "BLANK\\NAME") +                  // found by no blank key
      // Names that differ in their ninth character only.
      FileEntryRecord('T', "TWINPEAK1", "TWIN\\ONE") +
      FileEntryRecord('S', "TWINPEAK2", "TWIN\\TWO");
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
      {"directory of the whole field",
       {"", "Full", "", "", "", "", "", "XFULLDIR  "},
       Line("Full", "", "    ", " 48", "FULLDIR .TAP", "    ", "Eng")},
      {"directory with blanks inside",
       {"", "Inner", "", "", "", "", "", "XINNER    "},
       Line("Inner", "", "    ", " 48", "INNER   .TAP", "    ", "Eng")},
      {"directory of one character before a NUL adds nothing",
       {"", "One Nul", "", "", "", "", "", "XONENUL   "},
       Line("One Nul", "", "    ", " 48", "ONENUL  .TAP", "    ", "Eng")},
      {"four-character codes compared over all four",
       {"", "Four Letters", "KEST", "ARCD", "", "", "HRVA", ""},
       Line("Four Letters", "", "Kestrel Lane", " 48", "", "Arcade", "Hrv")},
      {"title of the whole field, file entry found by all nine characters",
       {"", "Twin Peaks over the Cold River", "", "", "", "", "", "XTWINPEAK2"},
       Line("Twin Peaks over the Cold River", "", "    ", " 48", "TWINPEAK.Z80", "    ", "Eng")},
      {"code cut at a NUL finds the first code that begins with it",
       {"", "Nul Code", std::string("KE\0\0", 4), "", "", "", "", ""},
       Line("Nul Code", "", "Wrong Kestrel", " 48", "", "    ", "Eng")},
      {"unknown four-character codes kept whole",
       {"", "Kept Codes", "ABCD", "WXYZ", "", "", "QRST", "A"},
       Line("Kept Codes", "", "ABCD", " 48", "", "WXYZ", "Eng")},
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
            "GameDir                = X\\Y\r\n"
            "GameDir                = " +
                std::string(34, 'D') +
                "Z\r\n"
                "GameDir                = AB" +
                std::string(14, ' ') +
                "C\r\n"
                "GameDir                = TWIN\\TWO\r\n");
}

// A code is compared over all four of its characters, blanks included: a
// short code never finds a longer one that begins with it, also when the
// longer one is all the table holds. Not found, the code itself stays (the
// language falls back to "Eng").
TEST(DbfcatRun, ShortCodeDoesNotFindALongerOneBeginningWithIt) {
  const std::string codes = CodeRecord('P', "123 ", "One-two-three") +
                            CodeRecord('V', "SIM ", "Simulation") +
                            CodeRecord('J', "HRV ", "Hrvatski");
  ScratchDir dir;
  WriteTables(dir, {{"", "Prefix", "12", "SI", "", "", "HR", ""}}, codes);
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"), Line("Prefix", "", "12  ", " 48", "", "SI  ", "Eng"));
}

// CR, LF and 0x1A become blanks only where a text is written: in the line's
// columns and in the directory that PATHS.INI gets. A code is looked up with
// its CR as it stands (the code "B" and three blanks, met first, is not
// it), and a directory loses its trailing blanks before its CR is blanked,
// so that blank stays at its end.
TEST(DbfcatRun, LineBreaksBecomeBlanksOnlyWhereTextsAreWritten) {
  const std::string records = CodeRecord('P', "B", "Wrong Brook") +
                              CodeRecord('P', "B\r", "Brook\r\nSoft") +
                              FileEntryRecord('T', "RIVER", "GAMES\r");
  ScratchDir dir;
  WriteTables(dir, {{"", "Night\x1A Ferry", "B\r", "", "", "", "", "XRIVER"}}, records);
  RunResult run = RunDbfcat(dir);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(dir.Read("WARABASE.DAT"),
            Line("Night  Ferry", "", "Brook  Soft", " 48", "RIVER   .TAP", "    ", "Eng"));
  EXPECT_EQ(dir.Read("PATHS.INI"), "GameDir                = GAMES \r\n");
}

// Codes that ADDITION.DBF lacks are looked up among records of one kind
// whose number is a power of two, as in a catalogue of exactly 16 or 32
// publishers: each lookup ends, the missing code stays and the known ones
// are found.
TEST(DbfcatRun, LookupsEndAmongAPowerOfTwoRecordsOfAKind) {
  for (const int count : {16, 32}) {
    SCOPED_TRACE(std::to_string(count) + " publisher codes");
    std::string codes;
    for (int i = 0; i < count; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "C%03d", i);
      codes += CodeRecord('P', code, "Publisher " + std::to_string(i));
    }
    const std::string last = "C0" + std::to_string(count - 1);
    ScratchDir dir;
    WriteTables(dir,
                {{"", "Not Listed", "NONE", "", "", "", "", ""},
                 {"", "Listed Last", last, "", "", "", "", ""}},
                codes);
    testing::RunOptions options;
    options.TimeoutSeconds = 10;
    RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("WARABASE.DAT"),
              Line("Not Listed", "", "NONE", " 48", "", "    ", "Eng") +
                  Line("Listed Last", "", "Publisher " + std::to_string(count - 1), " 48", "",
                       "    ", "Eng"));
  }
}

// An ADDITION.DBF that ends within its header, or right after it, holds no
// record: every code stays and no file entry is found. So does one whose
// header length says that the header reaches to the end of the file.
TEST(DbfcatRun, AdditionTableNoLongerThanItsHeaderFindsNothing) {
  const std::string table = AdditionTable(
      CodeRecord('P', "KL", "Kestrel Lane") + FileEntryRecord('T', "HARBOUR", "GAMES"), 2);
  std::vector<std::string> additions;
  for (const std::size_t size : {0u, 11u, 40u, 66u}) additions.push_back(table.substr(0, size));
  additions.push_back(WithHeaderValue(table, 8, table.size()));
  for (const std::string& addition : additions) {
    SCOPED_TRACE("ADDITION.DBF of " + std::to_string(addition.size()) + " bytes");
    ScratchDir dir;
    dir.Write("SOFTWARE.DBF",
              SoftwareTable({{"", "Short Table", "KL", "STR", "", "", "EN", "AHARBOUR"}}));
    dir.Write("ADDITION.DBF", addition);
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stderr, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), Line("Short Table", "", "KL  ", " 48", "", "STR ", "Eng"));
    EXPECT_EQ(dir.Read("PATHS.INI"), "");
  }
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
      // Tables are refused at their open unless they are regular files.
      {"source is a directory", "SOFTWARE.DBF", "Open source file: Operation not supported\n"},
      {"addition table is a directory", "ADDITION.DBF",
       "Open addition file: Operation not supported\n"},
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

TEST(DbfcatRun, FullDestinationKeepsWholeLinesAndPathsIniThatCannotGrowIsKept) {
  const std::string full_line = Line("Disk Full", "", "    ", " 48", "", "    ", "Eng");
  const std::string grow_line = Line("Grow", "", "    ", " 48", "GROW    .TAP", "    ", "Eng");
  const std::string old_paths = std::string(400, 'p') + "\x1A";
  const SoftwareRow full_row = {"", "Disk Full", "", "", "", "", "", ""};
  const struct {
    const char* what;
    std::vector<SoftwareRow> rows;
    std::string additions;
    std::optional<std::string> old_destination;  // nullopt: no such file
    std::optional<std::string> old_paths;
    long long size_limit;
    std::string error;
    std::string destination;
    std::optional<std::string> paths;
  } cases[] = {
      {"destination full after two lines", std::vector<SoftwareRow>(5, full_row), "",
       "previous\r\n", "kept\r\n", static_cast<long long>(10 + 2 * full_line.size() + 50),
       "Write to destination file: File too large\n", "previous\r\n" + full_line + full_line,
       "kept\r\n"},
      {"new destination full at its first line",
       {full_row},
       "",
       std::nullopt,
       std::nullopt,
       50,
       "Write to destination file: File too large\n",
       "",
       std::nullopt},
      {"paths file that cannot grow",
       {{"", "Grow", "", "", "", "", "", "AGROW"}},
       FileEntryRecord('T', "GROW", "GROW\\DIR"),
       std::nullopt,
       old_paths,
       410,
       "Write paths file: File too large\n",
       grow_line,
       old_paths},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteTables(dir, c.rows, c.additions);
    if (c.old_destination) dir.Write("WARABASE.DAT", *c.old_destination);
    if (c.old_paths) dir.Write("PATHS.INI", *c.old_paths);
    testing::RunOptions options;
    options.FileSizeLimit = c.size_limit;
    RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
    EXPECT_EQ(run.Stderr, c.error) << c.what;
    EXPECT_EQ(run.ExitCode, 1) << c.what;
    EXPECT_EQ(dir.Read("WARABASE.DAT"), c.destination) << c.what;
    EXPECT_EQ(dir.Exists("PATHS.INI"), c.paths.has_value()) << c.what;
    if (c.paths) {
      EXPECT_EQ(dir.Read("PATHS.INI"), *c.paths) << c.what;
    }
  }
}

// PATHS.INI that cannot be opened or cannot take the directories: the
// catalogue is complete and the count, printed only after PATHS.INI, is not
// printed.
TEST(DbfcatRun, PosixPathsIniFailureLeavesTheCountUnprinted) {
  const std::string line = Line("Grow", "", "    ", " 48", "GROW    .TAP", "    ", "Eng");
  const std::string old_paths = std::string(400, 'p') + "\r\n";
  for (bool cannot_open : {true, false}) {
    SCOPED_TRACE(cannot_open ? "cannot be opened" : "cannot grow");
    ScratchDir dir;
    WriteTables(dir, {{"", "Grow", "", "", "", "", "", "AGROW"}},
                FileEntryRecord('T', "GROW", "GROW\\DIR"));
    testing::RunOptions options;
    if (cannot_open) {
      std::filesystem::create_directory(dir / "PATHS.INI");
    } else {
      dir.Write("PATHS.INI", old_paths);
      options.FileSizeLimit = static_cast<long long>(old_paths.size() + 10);
    }
    RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
    EXPECT_EQ(run.Stdout, std::string(kBanner) + kFieldList + Progress(1));
    EXPECT_EQ(run.Stderr, cannot_open ? "Open paths file: Is a directory\n"
                                      : "Write paths file: File too large\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), line);
    if (!cannot_open) {
      EXPECT_EQ(dir.Read("PATHS.INI"), old_paths);
    }
  }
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

// Runs `command` through the shell in `dir` with standard error into the
// same pipe as standard output; returns what came through it and sets the
// exit code.
std::string RunMerged(const ScratchDir& dir, const std::string& command, int& exit_code) {
  const std::string line = "cd '" + dir.Path() + "' && " + command + " 2>&1 </dev/null";
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) {
    exit_code = -1;
    return "";
  }
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return text;
}

TEST(DbfcatRun, PosixStandardOutputIsFlushedBeforeTheFailureMessage) {
  ScratchDir dir;
  WriteTables(dir, {}, "");
  std::filesystem::remove(dir / "SOFTWARE.DBF");
  int exit_code = -1;
  const std::string merged = RunMerged(dir, std::string("exec '") + DBFCAT_PATH + "'", exit_code);
  EXPECT_EQ(merged, std::string(kBanner) + "Open source file: No such file or directory\n");
  EXPECT_EQ(exit_code, 1);
}

// ADDITION.DBF is held in memory up to 1 GiB of records. A larger file ends
// the run before it is read; a table that does not fit in memory ends the
// run with the system's text.
TEST(DbfcatRun, PosixAdditionTableBeyondWhatCanBeHeld) {
  const std::string kProgressOfOne = std::string(kBanner) + kFieldList + Progress(1);
  const SoftwareRow row = {"", "Held", "PB", "", "", "", "", ""};
  {
    ScratchDir dir;  // a sparse file one byte past the limit
    WriteTables(dir, {row}, "");
    std::filesystem::resize_file(dir / "ADDITION.DBF", 66 + (std::uintmax_t{1} << 30) + 1);
    RunResult run = RunDbfcat(dir);
    EXPECT_EQ(run.Stdout, kProgressOfOne);
    EXPECT_EQ(run.Stderr, "Read addition file: File too large\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), "");
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's shadow memory needs more address space
  {
    ScratchDir dir;  // 512 MiB of records under an address-space limit of 256 MiB
    WriteTables(dir, {row}, "");
    std::filesystem::resize_file(dir / "ADDITION.DBF", 66 + (std::uintmax_t{1} << 29));
    int exit_code = -1;
    const std::string merged =
        RunMerged(dir, std::string("ulimit -v 262144 && exec '") + DBFCAT_PATH + "'", exit_code);
    EXPECT_EQ(merged, kProgressOfOne + "Read addition file: Cannot allocate memory\n");
    EXPECT_EQ(exit_code, 1);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), "");
  }
#endif
}

// A device whose bytes never end (its size says 0), or a FIFO that no one
// writes to, named as a table: refused at its open, which does not wait
// for a writer, before the destination is opened.
TEST(DbfcatRun, PosixTablesThatAreNotRegularFilesAreRefusedAtTheirOpen) {
  const struct {
    const char* name;
    bool fifo;  // else a link to /dev/zero
    const char* error;
  } cases[] = {
      {"ADDITION.DBF", false, "Open addition file: Operation not supported\n"},
      {"ADDITION.DBF", true, "Open addition file: Operation not supported\n"},
      {"SOFTWARE.DBF", true, "Open source file: Operation not supported\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " as a FIFO" : " as /dev/zero"));
    ScratchDir dir;
    WriteTables(dir, {{"", "Held", "PB", "", "", "", "", ""}}, "");
    std::filesystem::remove(dir / c.name);
    if (c.fifo) {
      ASSERT_EQ(::mkfifo((dir / c.name).c_str(), 0644), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", dir / c.name);
    }
    testing::RunOptions options;
    options.TimeoutSeconds = 10;
    RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
    EXPECT_EQ(run.Stdout, kBanner);
    EXPECT_EQ(run.Stderr, c.error);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(dir.Exists("WARABASE.DAT"));
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
}

}  // namespace
}  // namespace vorlik
