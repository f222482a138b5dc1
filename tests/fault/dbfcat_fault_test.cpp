// DBFCAT run in memory on the fault tests' catalogue, and the failures of
// its own: a read error inside a record, PATHS.INI's end mark.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "catalog/catalogue_output.h"
#include "tests/fault/fault_loop.h"
#include "tests/support/in_process_run.h"
#include "tools/warajevo_tables.h"
#include "warajevo/dbfcat.h"

namespace vorlik::testing {
namespace {

using fixtures::AdditionTable;
using fixtures::FileEntryRecord;
using fixtures::SoftwareTable;

// Two programs without codes or file entries: ADDITION.DBF is never read.
MemoryFileSystem TwoPlainPrograms() {
  MemoryFileSystem fs;
  fs.Files["SOFTWARE.DBF"] = SoftwareTable({{"", "Tin Harbour", "", "", "1985", "", "", ""},
                                            {"", "Velvet Drift", "", "", "1986", "", "", ""}});
  fs.Files["ADDITION.DBF"] = AdditionTable("", 0);
  return fs;
}

TEST(DbfcatFaults, ReadErrorInsideARecordIsNotTakenForTheEndOfTheTable) {
  MemoryFileSystem memory = TwoPlainPrograms();
  // Reads of 225 bytes: the first gives the lengths at the start of the
  // header, the next two the descriptors from byte 32, and the fourth, from
  // the first record on, ends in the middle of the second record; the fifth
  // fails.
  memory.MaxReadSize = 150 + 75;
  FailingFileSystem fs(memory);
  fs.Kind = FsCall::kRead;
  fs.FailAt = 5;
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(memory.Err, "Read source file: Input/output error\n");
  EXPECT_EQ(CheckDestination(Converter::kDbfcat, std::nullopt, memory.Files["WARABASE.DAT"], 1, 1),
            "");
  EXPECT_EQ(memory.Files.count("PATHS.INI"), 0u);
}

// Records of 160 bytes, a field added after the known ones, read 155
// bytes at a time: the header's lengths, three reads of the descriptors
// from byte 32, the first record from the header's end at 513; the sixth
// read, of the last bytes of that record's added field, fails.
TEST(DbfcatFaults, ReadErrorInTheAddedBytesOfARecordIsNotTakenForTheEndOfTheTable) {
  MemoryFileSystem memory = TwoPlainPrograms();
  memory.Files["SOFTWARE.DBF"] =
      SoftwareTable({{"", "Tin Harbour", "", "", "1985", "", "", ""},
                     {"", "Velvet Drift", "", "", "1986", "", "", ""}},
                    fixtures::HeaderEnd::kDbase, {{{"NAPOMENA", 10}, {"first", "second"}}});
  memory.MaxReadSize = 155;
  FailingFileSystem fs(memory);
  fs.Kind = FsCall::kRead;
  fs.FailAt = 6;
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(memory.Err, "Read source file: Input/output error\n");
  EXPECT_EQ(memory.Files["WARABASE.DAT"], "");
  EXPECT_EQ(memory.Files.count("PATHS.INI"), 0u);
}

TEST(DbfcatFaults, PathsIniKeepsItsEndMarkWhenItsEndCannotBeRead) {
  MemoryFileSystem memory = TwoPlainPrograms();
  memory.Files["PATHS.INI"] = "kept\r\n\x1A";
  FailingFileSystem fs(memory);
  fs.Kind = FsCall::kRead;
  // SOFTWARE.DBF is read three times, from its start, from its first
  // descriptor and from its first record on, each time up to its end
  // marker; the fourth read is that of the end of PATHS.INI.
  fs.FailAt = 4;
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(memory.Err, "Open paths file: Input/output error\n");
  EXPECT_EQ(memory.Files["PATHS.INI"], "kept\r\n\x1A");
}

TEST(DbfcatFaults, PathsIniEndMarkComesBackWhenTheNewLinesDoNotFit) {
  MemoryFileSystem fs = TwoPlainPrograms();
  fs.Files["ADDITION.DBF"] = AdditionTable(FileEntryRecord('T', "HARBOUR", "GAMES\\SEA"), 1);
  fs.Files["SOFTWARE.DBF"] =
      SoftwareTable({{"", "Tin Harbour", "", "", "1985", "", "", "AHARBOUR  "}});
  const std::string paths = std::string(400, 'p') + "\x1A";
  fs.Files["PATHS.INI"] = paths;
  // Cutting the mark would leave room for exactly one byte: that of the mark.
  fs.FileSizeLimit = static_cast<std::int64_t>(paths.size() - 1);
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(fs.Err, "Write paths file: File too large\n");
  EXPECT_EQ(fs.Files["PATHS.INI"], paths);
}

}  // namespace
}  // namespace vorlik::testing
