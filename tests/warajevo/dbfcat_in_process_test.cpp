// DBFCAT run in-process on the memory file system, for what real files
// cannot show cheaply: the order of every read and write, a size of
// ADDITION.DBF that is not its length, tables of tens of thousands of
// records without touching the disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/catalogue_checks.h"
#include "tests/support/catalogue_line.h"
#include "tests/support/console_text.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/in_process_run.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/one_processor.h"
#include "tests/support/program_run.h"
#include "tools/sample_catalogues.h"
#include "tools/warajevo_tables.h"
#include "warajevo/dbfcat.h"

namespace vorlik {
namespace {

using fixtures::AdditionTable;
using testing::FileIn;
using testing::MemoryFileSystem;
using testing::Progress;

// The memory file system seen through a layer that logs every read and
// write in order and may report another size for either table, as a
// device, a pipe or a file that changed under the program would.
class WatchedFileSystem final : public FileSystem {
 public:
  struct WriteCall {
    std::string Path;  // "<stdout>" and "<stderr>" for the console
    std::string Bytes;
  };

  explicit WatchedFileSystem(MemoryFileSystem& files) : files_(files) {}

  struct ReadCall {
    std::string Path;
    std::int64_t Position;     // of the file, where the read starts
    std::size_t WritesBefore;  // the writes made before it
  };

  std::int64_t AdditionSize = -1;  // the size reported; -1: the real one
  std::int64_t SoftwareSize = -1;  // the same for SOFTWARE.DBF
  std::size_t AdditionReads = 0;
  std::vector<WriteCall> Writes;
  std::vector<ReadCall> Reads;

  int Open(const std::string& path, OpenMode mode) override {
    const int handle = files_.Open(path, mode);
    if (handle >= 0) positions_[handle] = 0;
    return handle;
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    if (IsAddition(handle)) ++AdditionReads;
    Reads.push_back({files_.HandlePath(handle), positions_[handle], Writes.size()});
    const long n = files_.Read(handle, buffer, count);
    if (n > 0) positions_[handle] += n;
    return n;
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    const std::string path = handle == kStdoutHandle   ? "<stdout>"
                             : handle == kStderrHandle ? "<stderr>"
                                                       : files_.HandlePath(handle);
    Writes.push_back({path, std::string(static_cast<const char*>(buffer), count)});
    return files_.Write(handle, buffer, count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    const std::int64_t position = files_.SeekSet(handle, offset);
    if (position >= 0) positions_[handle] = position;
    return position;
  }
  std::int64_t Size(int handle) override {
    if (IsAddition(handle) && AdditionSize >= 0) return AdditionSize;
    if (files_.HandlePath(handle) == "SOFTWARE.DBF" && SoftwareSize >= 0) return SoftwareSize;
    return files_.Size(handle);
  }
  int Truncate(int handle, std::int64_t size) override { return files_.Truncate(handle, size); }
  int Close(int handle) override { return files_.Close(handle); }
  int Lock(int handle, bool wait) override { return files_.Lock(handle, wait); }
  int Flush(int handle) override { return files_.Flush(handle); }
  int IsRegularFile(int handle) override { return files_.IsRegularFile(handle); }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return files_.ListDirectory(path, names);
  }

 private:
  bool IsAddition(int handle) const { return files_.HandlePath(handle) == "ADDITION.DBF"; }

  MemoryFileSystem& files_;
  std::map<int, std::int64_t> positions_;
};

int RunDbfcatOn(FileSystem& fs) {
  return testing::RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); });
}

// The bundled sample catalogue (seven programs with codes, file entries and
// directories), in memory.
constexpr unsigned kSampleRecords = 7;
MemoryFileSystem Sample() {
  testing::ScratchDir dir;
  EXPECT_TRUE(fixtures::WriteWarajevoSample(dir.Path()));
  MemoryFileSystem fs;
  for (const char* name : {"SOFTWARE.DBF", "ADDITION.DBF"}) fs.Files[name] = dir.Read(name);
  return fs;
}

TEST(DbfcatInProcess, EachRecordShowsItsProgressLineInOneWriteBeforeItsLine) {
  MemoryFileSystem files = Sample();
  WatchedFileSystem fs(files);
  ASSERT_EQ(RunDbfcatOn(fs), 0);
  std::vector<WatchedFileSystem::WriteCall> record_writes;
  for (const auto& call : fs.Writes) {
    if (call.Path == "<stdout>" || call.Path == "WARABASE.DAT") record_writes.push_back(call);
  }
  // The banner and the field list go out with the first progress line; then
  // one write of the progress line and one of the catalogue line a record.
  ASSERT_EQ(record_writes.size(), 2 * kSampleRecords + 1);
  EXPECT_TRUE(record_writes[0].Bytes.ends_with(Progress(1))) << record_writes[0].Bytes;
  const std::string lines = *FileIn(files, "WARABASE.DAT");
  std::size_t line_start = 0;
  for (unsigned record = 1; record <= kSampleRecords; ++record) {
    const auto& progress = record_writes[2 * record - 2];
    const auto& line = record_writes[2 * record - 1];
    if (record > 1) {
      EXPECT_EQ(progress.Bytes, Progress(record).substr(Progress(record - 1).size()));
    }
    EXPECT_EQ(progress.Path, "<stdout>");
    EXPECT_EQ(line.Path, "WARABASE.DAT");
    const std::size_t line_end = lines.find('\n', line_start) + 1;
    EXPECT_EQ(line.Bytes, lines.substr(line_start, line_end - line_start)) << record;
    line_start = line_end;
  }
  EXPECT_EQ(record_writes.back().Bytes, testing::Final(kSampleRecords));
}

// ADDITION.DBF is read as far as its size at its open, however its reads
// are cut: a size less than the file's length gives the run on the file cut
// to that size, one greater (the file shrank since) the run on the whole.
TEST(DbfcatInProcess, AdditionTableIsReadAsFarAsItsSizeAtTheOpen) {
  const std::string table = Sample().Files["ADDITION.DBF"];
  const std::int64_t length = static_cast<std::int64_t>(table.size());
  const std::int64_t three_records = 66 + 3 * 61;
  ASSERT_GT(length, three_records + 61);
  const struct {
    const char* what;
    std::int64_t size;
    std::size_t max_read;
    std::int64_t cut_to;  // the file of the run that gives the same outcome
  } cases[] = {
      {"its length, a few bytes a read", length, 7, length},
      {"more than its length", 66 + (std::int64_t{1} << 30), 0, length},
      {"no more than the header", 66, 0, 66},
      {"three records", three_records, 0, three_records},
      {"three records, a few bytes a read", three_records, 7, three_records},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem cut = Sample();
    cut.Files["ADDITION.DBF"].resize(static_cast<std::size_t>(c.cut_to));
    ASSERT_EQ(RunDbfcatOn(cut), 0);
    MemoryFileSystem files = Sample();
    files.MaxReadSize = c.max_read;
    WatchedFileSystem fs(files);
    fs.AdditionSize = c.size;
    EXPECT_EQ(RunDbfcatOn(fs), 0);
    EXPECT_EQ(files.Out, cut.Out);
    EXPECT_EQ(files.Err, "");
    cut.Files["ADDITION.DBF"] = table;
    EXPECT_EQ(files.Files, cut.Files);
  }
  // The cut tables do change the lines: their later records are not read.
  MemoryFileSystem whole = Sample();
  MemoryFileSystem cut = Sample();
  cut.Files["ADDITION.DBF"].resize(static_cast<std::size_t>(three_records));
  ASSERT_EQ(RunDbfcatOn(whole), 0);
  ASSERT_EQ(RunDbfcatOn(cut), 0);
  EXPECT_NE(cut.Files["WARABASE.DAT"], whole.Files["WARABASE.DAT"]);
}

// SOFTWARE.DBF is read as far as its size at its open too: records that a
// program appends meanwhile are not read, however the reads are cut.
TEST(DbfcatInProcess, SoftwareTableIsReadAsFarAsItsSizeAtTheOpen) {
  const std::string table = Sample().Files["SOFTWARE.DBF"];
  const std::int64_t two_records = 482 + 2 * 150;
  ASSERT_GT(static_cast<std::int64_t>(table.size()), two_records + 150);
  for (const std::size_t max_read : {0u, 7u}) {
    SCOPED_TRACE("reads of at most " + std::to_string(max_read));
    MemoryFileSystem cut = Sample();
    cut.Files["SOFTWARE.DBF"].resize(static_cast<std::size_t>(two_records));
    ASSERT_EQ(RunDbfcatOn(cut), 0);
    MemoryFileSystem files = Sample();
    files.MaxReadSize = max_read;
    WatchedFileSystem fs(files);
    fs.SoftwareSize = two_records;
    EXPECT_EQ(RunDbfcatOn(fs), 0);
    EXPECT_TRUE(files.Out.ends_with(Progress(2) + testing::Final(2))) << files.Out;
    EXPECT_EQ(files.Out, cut.Out);
    EXPECT_EQ(files.Err, "WARNING: Unexpected end-of-file!\n");
    cut.Files["SOFTWARE.DBF"] = table;
    EXPECT_EQ(files.Files, cut.Files);
  }
}

TEST(DbfcatInProcess, AdditionSizePastTheLimitEndsTheRunUnread) {
  MemoryFileSystem files = Sample();
  WatchedFileSystem fs(files);
  fs.AdditionSize = 66 + (std::int64_t{1} << 30) + 1;
  EXPECT_EQ(RunDbfcatOn(fs), 1);
  EXPECT_TRUE(files.Out.ends_with(Progress(1))) << files.Out;
  EXPECT_EQ(files.Err, "Read addition file: File too large\n");
  EXPECT_EQ(fs.AdditionReads, 1u);  // the lengths at the start of its header, no record
  EXPECT_EQ(FileIn(files, "WARABASE.DAT"), "");
  EXPECT_EQ(files.OpenHandleCount(), 0u);
}

TEST(DbfcatInProcess, CountGoesOnPast65535) {
  MemoryFileSystem fs;
  std::string software = fixtures::DbaseHeader(fixtures::SoftwareFields(), 65537);
  const std::string record = ' ' + fixtures::SoftwareRecordBytes({"", "", "", "", "", "", "", ""});
  software.reserve(software.size() + 65537 * record.size() + 1);
  for (int i = 0; i < 65537; ++i) software += record;
  software += '\x1A';
  fs.Files["SOFTWARE.DBF"] = software;
  fs.Files["ADDITION.DBF"] = AdditionTable("", 0);
  EXPECT_EQ(RunDbfcatOn(fs), 0);
  EXPECT_TRUE(fs.Out.ends_with(
      "\rRecord: 65536  |\r\rRecord: 65537  /\rNumber of records processed: 65537\n"));
}

// A catalogue of 20,000 records, about three reads of SOFTWARE.DBF: the
// first 9,000 with blank keys, the others with a publisher code and a file
// entry in one of ten directories; with the catalogue lines it gives.
constexpr unsigned kLargeRecords = 20000;
constexpr unsigned kFirstWithKeys = 9000;

struct LargeCatalogue {
  MemoryFileSystem Files;
  std::string Lines;
  std::string PathsIni;
};

LargeCatalogue MakeLargeCatalogue() {
  std::string entries;
  unsigned entry_count = 0;
  for (int p = 0; p < 7; ++p, ++entry_count)
    entries += fixtures::CodeRecord('P', "P" + std::to_string(p), "Publisher " + std::to_string(p));
  for (int n = 0; n < 40; ++n, ++entry_count) {
    char name[8];
    std::snprintf(name, sizeof name, "N%03d", n);
    entries += fixtures::FileEntryRecord('T', name, "D" + std::to_string(n % 10));
  }
  LargeCatalogue made;
  std::vector<fixtures::SoftwareRow> rows;
  for (unsigned i = 0; i < kLargeRecords; ++i) {
    const std::string title = "Title " + std::to_string(i);
    if (i < kFirstWithKeys) {
      rows.push_back({"", title, "", "", "", "", "", ""});
      made.Lines += testing::Line({.Title = title, .Publisher = "    ", .ProgramType = "    "});
      continue;
    }
    const std::string code = "P" + std::to_string(i % 7);
    char name[8];
    std::snprintf(name, sizeof name, "N%03u", i % 40);
    rows.push_back({"", title, code, "", "", "", "", std::string("A") + name});
    made.Lines += testing::Line({.Title = title,
                                 .Publisher = "Publisher " + std::to_string(i % 7),
                                 .FileName = std::string(name) + "    .TAP",
                                 .ProgramType = "    "});
  }
  made.Files.Files["SOFTWARE.DBF"] = fixtures::SoftwareTable(rows);
  made.Files.Files["ADDITION.DBF"] = AdditionTable(entries, entry_count);
  for (int d = 0; d < 10; ++d)
    made.PathsIni += "GameDir                = D" + std::to_string(d) + "\r\n";
  return made;
}

// Records are converted ahead of their lines only as far as the reader
// holds them: each read of SOFTWARE.DBF comes once the line of every record
// wholly before it is written, as when one record is read at a time, and
// ADDITION.DBF is read at the turn of the first record with a key that is
// not blank, after its progress line and before its line, however far
// into the table that record lies. Every line is the one of its own record.
TEST(DbfcatInProcess, ReadsComeAtTheTurnOfTheRecordsThatNeedThem) {
  LargeCatalogue catalogue = MakeLargeCatalogue();
  MemoryFileSystem& files = catalogue.Files;
  WatchedFileSystem fs(files);
  ASSERT_EQ(RunDbfcatOn(fs), 0);
  EXPECT_EQ(files.Err, "");
  EXPECT_EQ(*FileIn(files, "WARABASE.DAT"), catalogue.Lines);
  EXPECT_EQ(*FileIn(files, "PATHS.INI"), catalogue.PathsIni);

  auto lines_before = [&](const WatchedFileSystem::ReadCall& read) {
    std::size_t count = 0;
    for (std::size_t w = 0; w < read.WritesBefore; ++w)
      count += fs.Writes[w].Path == "WARABASE.DAT";
    return count;
  };
  const std::int64_t header = static_cast<std::int64_t>(
      fixtures::DbaseHeader(fixtures::SoftwareFields(), kLargeRecords).size());
  constexpr std::int64_t kStoredRecord = 150;
  std::size_t record_reads = 0;
  bool addition_read = false;
  for (const auto& read : fs.Reads) {
    if (read.Path == "SOFTWARE.DBF" && read.Position > header) {
      ++record_reads;
      EXPECT_EQ(lines_before(read),
                static_cast<std::size_t>((read.Position - header) / kStoredRecord))
          << "a read at " << read.Position;
    }
    if (read.Path == "ADDITION.DBF" && !addition_read) {
      addition_read = true;
      EXPECT_EQ(lines_before(read), kFirstWithKeys);
      ASSERT_GT(read.WritesBefore, 0u);
      const auto& last = fs.Writes[read.WritesBefore - 1];
      EXPECT_EQ(last.Path, "<stdout>");
      EXPECT_EQ(last.Bytes, Progress(kFirstWithKeys + 1).substr(Progress(kFirstWithKeys).size()));
    }
  }
  EXPECT_GE(record_reads, 2u) << "the records span several reads";
  EXPECT_TRUE(addition_read);
}

// A failure while the helper thread converts ends the run as it ends where
// the run converts on its own thread (on one processor): the same message
// at the same point, the same lines, the same files. Each read of the run
// fails in turn, and the writes of lines at the start, around each read of
// SOFTWARE.DBF and at the end, and that of PATHS.INI.
TEST(DbfcatInProcess, FailuresWhileTheHelperConvertsEndTheRunAsWithout) {
  const LargeCatalogue catalogue = MakeLargeCatalogue();
  struct Case {
    testing::FsCall Kind;
    int FailAt;
  };
  MemoryFileSystem clean = catalogue.Files;
  testing::FailingFileSystem counting(clean);
  counting.Kind = testing::FsCall::kRead;
  ASSERT_EQ(RunDbfcatOn(counting), 0);
  ASSERT_GE(counting.Counted(), 5) << "both tables' reads";
  std::vector<Case> cases;
  for (int n = 1; n <= counting.Counted(); ++n) cases.push_back({testing::FsCall::kRead, n});
  for (int n : {1, 2, 6990, 6991, 6992, 13980, 13981, 19999, 20000, 20001})
    cases.push_back({testing::FsCall::kWrite, n});
  auto run = [&](const Case& c, bool one_processor) {
    MemoryFileSystem files = catalogue.Files;
    testing::FailingFileSystem fs(files);
    fs.Kind = c.Kind;
    fs.FailAt = c.FailAt;
    std::optional<testing::OnOneProcessor> pinned;
    if (one_processor) pinned.emplace();
    const int code = RunDbfcatOn(fs);
    return std::make_pair(code, files);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(testing::FsCallName(c.Kind)) + " " + std::to_string(c.FailAt));
    const auto [code, files] = run(c, false);
    const auto [inline_code, inline_files] = run(c, true);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(code, inline_code);
    EXPECT_EQ(files.Out, inline_files.Out);
    EXPECT_EQ(files.Err, inline_files.Err);
    EXPECT_TRUE(files.Err.ends_with(": Input/output error\n")) << files.Err;
    EXPECT_EQ(files.Files, inline_files.Files);
    const testing::FileBytes lines = FileIn(files, "WARABASE.DAT");
    EXPECT_TRUE(!lines || catalogue.Lines.starts_with(*lines));
  }
}

}  // namespace
}  // namespace vorlik
