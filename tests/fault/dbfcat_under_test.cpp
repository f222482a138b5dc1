// DBFCAT as the fault tests run it: the small catalogue they run it on and
// what a failed call on each of its files does to the run.
#include <cerrno>
#include <string>

#include "tests/fault/fault_loop.h"
#include "tools/warajevo_tables.h"
#include "warajevo/dbfcat.h"

namespace vorlik::testing {
namespace {

using fixtures::AdditionTable;
using fixtures::CodeRecord;
using fixtures::FileEntryRecord;
using fixtures::SoftwareTable;

// Three programs with codes, file entries and two directories; the user's
// files hold lines of their own when `with_user_files` is set. The tables
// as the Warajevo program saves them, or as a dBASE program saves them
// again (`resaved`): headers that end in one byte, a field added to each.
MemoryFileSystem Catalogue(bool with_user_files, bool resaved) {
  using fixtures::AddedField;
  using fixtures::HeaderEnd;
  const HeaderEnd end = resaved ? HeaderEnd::kDbase : HeaderEnd::kWarajevo;
  std::vector<AddedField> software_added;
  std::vector<AddedField> addition_added;
  if (resaved) {
    software_added.push_back({{"NAPOMENA", 40}, {"a note", "", "a longer note"}});
    addition_added.push_back({{"IZVOR", 8}, {"tape", "disk"}});
  }
  MemoryFileSystem fs;
  fs.Files["SOFTWARE.DBF"] = SoftwareTable(
      {
          {"", "Copper Lanterns", "CL", "ARC", "1986", "128 ", "EN", "ACOPPER   "},
          {"", "Marsh Radio", "MR", "SIM", "1984", "48  ", "", "BMARSH    "},
          {"", "Quiet Orbit", "CL", "", "1987", "+3  ", "HR", "CORBIT    "},
      },
      end, software_added);
  const std::string records =
      CodeRecord('P', "CL", "Copperline Soft") + CodeRecord('P', "MR", "Marshfield") +
      CodeRecord('V', "ARC", "Arcade") + CodeRecord('J', "EN", "English") +
      CodeRecord('J', "HR", "Hrvatski") + FileEntryRecord('T', "COPPER", "GAMES\\ARCADE") +
      FileEntryRecord('S', "MARSH", "GAMES\\SIM") + FileEntryRecord('T', "ORBIT", "games\\arcade");
  fs.Files["ADDITION.DBF"] = AdditionTable(records, 8, end, addition_added);
  if (with_user_files) {
    fs.Files["WARABASE.DAT"] = "an old line\r\n";
    fs.Files["PATHS.INI"] = "[VORLIK]\r\nGameDir = C:\\KEPT\x1A";
  }
  return fs;
}

// What a failed call on each file does to a DBFCAT run, whether its reads
// are cut or not.
std::vector<FaultRule> DbfcatRules(std::size_t /*max_read*/, bool with_user_files) {
  std::vector<FaultRule> rules = {
      // Names are then used as written where they exist, and not created:
      // the outputs are missing without the user's files.
      {FsCall::kList, ".", 1, ""},
      {FsCall::kList, ".", 2, ""},
      {FsCall::kList, ".", 3, with_user_files ? "" : "Open destination file"},
      {FsCall::kList, ".", 4, with_user_files ? "" : "Open paths file"},
      {FsCall::kOpen, "SOFTWARE.DBF", 0, "Open source file"},
      {FsCall::kKind, "SOFTWARE.DBF", 0, "Open source file"},
      {FsCall::kSize, "SOFTWARE.DBF", 0, "Open source file"},
      {FsCall::kSeek, "SOFTWARE.DBF", 0, "Seek source file"},
      {FsCall::kRead, "SOFTWARE.DBF", 0, "Read source file"},
      {FsCall::kClose, "SOFTWARE.DBF", 0, ""},
      {FsCall::kOpen, "ADDITION.DBF", 0, "Open addition file"},
      {FsCall::kKind, "ADDITION.DBF", 0, "Open addition file"},
      {FsCall::kSize, "ADDITION.DBF", 0, "Open addition file"},
      {FsCall::kSeek, "ADDITION.DBF", 0, "Seek addition file"},
      {FsCall::kRead, "ADDITION.DBF", 0, "Read addition file"},
      {FsCall::kClose, "ADDITION.DBF", 0, ""},
  };
  const std::vector<FaultRule> destination = DestinationRules("WARABASE.DAT");
  rules.insert(rules.end(), destination.begin(), destination.end());
  rules.insert(rules.end(), PathsIniRules().begin(), PathsIniRules().end());
  return rules;
}

}  // namespace

const ConverterUnderTest& DbfcatUnderTest() {
  static const ConverterUnderTest converter = {
      .Name = "Dbfcat",
      .Kind = Converter::kDbfcat,
      .Reset = ResetDbfcatState,
      .Run = [] { RunDbfcat(); },
      .RecordCount = [] { return Dbfcat().RecordCount; },
      .Destination = "WARABASE.DAT",
      .Fixture = [](bool with_user_files) { return Catalogue(with_user_files, false); },
      .Rules = DbfcatRules,
      .MinFailedRuns = 20,
  };
  return converter;
}

const ConverterUnderTest& DbfcatResavedUnderTest() {
  static const ConverterUnderTest converter = [] {
    ConverterUnderTest resaved = DbfcatUnderTest();
    resaved.Name = "DbfcatResaved";
    resaved.Fixture = [](bool with_user_files) { return Catalogue(with_user_files, true); };
    return resaved;
  }();
  return converter;
}

}  // namespace vorlik::testing
