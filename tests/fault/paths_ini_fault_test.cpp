// The PATHS.INI update in memory, watched at every one of its calls: killed
// before any of them, run on a disk that fills at any byte, and the
// destination's cut-back after a write that the system reports as failed
// although it stored part of the line.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "platform/program_exit.h"
#include "tests/support/catalogue_checks.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/in_process_run.h"
#include "tests/support/memory_file_system.h"
#include "tools/warajevo_tables.h"
#include "warajevo/dbfcat.h"

namespace vorlik::testing {
namespace {

// Passes every call on to a memory file system, telling `Before` about each
// first: its kind and the path of its file.
class WatchedFileSystem final : public FileSystem {
 public:
  explicit WatchedFileSystem(MemoryFileSystem& inner) : inner_(inner) {}
  std::function<void(FsCall, const std::string&)> Before = [](FsCall, const std::string&) {};
  // Replaces a write: gets the handle and the bytes, returns the result.
  std::function<long(int, const void*, std::size_t)> WriteHook;

  int Open(const std::string& path, OpenMode mode) override {
    Before(FsCall::kOpen, path);
    return inner_.Open(path, mode);
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    Before(FsCall::kRead, inner_.HandlePath(handle));
    return inner_.Read(handle, buffer, count);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    Before(FsCall::kWrite, inner_.HandlePath(handle));
    if (WriteHook) return WriteHook(handle, buffer, count);
    return inner_.Write(handle, buffer, count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    Before(FsCall::kSeek, inner_.HandlePath(handle));
    return inner_.SeekSet(handle, offset);
  }
  std::int64_t Size(int handle) override {
    Before(FsCall::kSize, inner_.HandlePath(handle));
    return inner_.Size(handle);
  }
  int Truncate(int handle, std::int64_t size) override {
    Before(FsCall::kTruncate, inner_.HandlePath(handle));
    return inner_.Truncate(handle, size);
  }
  int Close(int handle) override {
    Before(FsCall::kClose, inner_.HandlePath(handle));
    return inner_.Close(handle);
  }
  int Lock(int handle, bool wait) override {
    Before(FsCall::kLock, inner_.HandlePath(handle));
    return inner_.Lock(handle, wait);
  }
  int Flush(int handle) override {
    Before(FsCall::kFlush, inner_.HandlePath(handle));
    return inner_.Flush(handle);
  }
  int IsRegularFile(int handle) override {
    Before(FsCall::kKind, inner_.HandlePath(handle));
    return inner_.IsRegularFile(handle);
  }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    Before(FsCall::kList, path);
    return inner_.ListDirectory(path, names);
  }

 private:
  MemoryFileSystem& inner_;
};

GameDirList g_dirs;

GameDirList Dirs(const std::vector<std::string>& texts) {
  GameDirList dirs;
  for (const std::string& text : texts) AddGameDir(dirs, text);
  return dirs;
}

int WritePathsIniInProcess(FileSystem& fs, const GameDirList& dirs) {
  g_dirs = dirs;
  return RunInProcess(
      fs, [] {},
      [] {
        WritePathsIni(g_dirs);
        EndProgram(0);
      });
}

// What PATHS.INI may hold at any instant: no byte after a DOS end-of-file
// mark, and the old text (without its mark) kept in front.
std::string CheckInstant(const std::string& before, const std::string& now) {
  const std::size_t mark = now.find('\x1A');
  if (mark != std::string::npos && mark + 1 != now.size()) return "a byte after the end mark";
  std::string old_text = before;
  if (!old_text.empty() && old_text.back() == '\x1A') old_text.pop_back();
  if (now != before && now.compare(0, old_text.size(), old_text) != 0) {
    return "the old text is not kept";
  }
  return "";
}

// A memory file system whose PATHS.INI holds `before`, with or without locks.
void HoldPathsIni(MemoryFileSystem& fs, const std::string& before, bool no_locks) {
  fs.Files["PATHS.INI"] = before;
  fs.NoLocks = no_locks;
}

std::string BeforeTrace(const std::string& before, bool no_locks) {
  return "PATHS.INI before: \"" + before + "\"" + (no_locks ? ", no locks" : "");
}

const std::vector<std::string> kOldContents = {
    "",
    "\x1A",
    "[VORLIK]\r\n",
    "[VORLIK]\r\nGameDir = C:\\KEPT\x1A",
    "[VORLIK]\r\nGameDir = C:\\OPEN",
    "[VORLIK]\r\nGameDir = C:\\OPEN\x1A",
};

// Killed before each call of the update in turn: the file as it stood then
// meets the promises, and a later clean run's lines are read before any mark.
TEST(PathsIniUpdate, KilledAtAnyCallLeavesAFileTheNextRunCanExtend) {
  const GameDirList dirs = Dirs({"games\\arcade", "games\\sim"});
  const GameDirList next_dirs = Dirs({"next\\run"});
  for (bool no_locks : {false, true})
    for (const std::string& before : kOldContents) {
      SCOPED_TRACE(BeforeTrace(before, no_locks));
      MemoryFileSystem memory;
      HoldPathsIni(memory, before, no_locks);
      WatchedFileSystem fs(memory);
      std::vector<std::string> instants;
      fs.Before = [&](FsCall, const std::string&) {
        instants.push_back(memory.Files["PATHS.INI"]);
      };
      ASSERT_EQ(WritePathsIniInProcess(fs, dirs), 0);
      instants.push_back(memory.Files["PATHS.INI"]);
      EXPECT_EQ(CheckPathsIni(before, instants.back(), true, dirs), "");
      for (const std::string& instant : instants) {
        SCOPED_TRACE("killed with: \"" + instant + "\"");
        EXPECT_EQ(CheckInstant(before, instant), "");
        MemoryFileSystem next;
        next.Files["PATHS.INI"] = instant;
        ASSERT_EQ(WritePathsIniInProcess(next, next_dirs), 0);
        const std::string& after = next.Files["PATHS.INI"];
        const std::size_t line = after.find("GameDir                = NEXT\\RUN\r\n");
        ASSERT_NE(line, std::string::npos);
        EXPECT_TRUE(line == 0 || after[line - 1] == '\n');
        EXPECT_EQ(after.find('\x1A'), std::string::npos);
      }
    }
}

// A truncation that the system refuses: the mark that cannot be cut without
// new lines fails as the open that drops it, the file as it was; after new
// lines that did not fit, the file keeps what the write stored, and no byte
// stands after a mark.
TEST(PathsIniUpdate, RefusedTruncationLeavesNoByteAfterAMark) {
  const std::string before = "[VORLIK]\r\nGameDir = C:\\KEPT\x1A";
  const struct {
    const char* what;
    GameDirList dirs;
    std::int64_t size_limit;  // -1: none
    std::string error;
  } cases[] = {
      {"no new lines", Dirs({}), -1, "Open paths file: Input/output error\n"},
      {"new lines that do not fit", Dirs({"games\\arcade", "games\\sim"}),
       static_cast<std::int64_t>(before.size() + 10), "Write paths file: File too large\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem memory;
    HoldPathsIni(memory, before, false);
    memory.FileSizeLimit = c.size_limit;
    FailingFileSystem fs(memory);
    fs.Kind = FsCall::kTruncate;
    fs.FailAt = 1;
    EXPECT_EQ(WritePathsIniInProcess(fs, c.dirs), 1);
    EXPECT_EQ(memory.Err, c.error);
    const std::string& after = memory.Files["PATHS.INI"];
    EXPECT_EQ(CheckInstant(before, after), "") << after;
    if (c.size_limit < 0) {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// A disk that fills at any byte of the update leaves PATHS.INI as it was.
TEST(PathsIniUpdate, FullDiskAtAnyByteLeavesTheFileAsItWas) {
  const GameDirList dirs = Dirs({"games\\arcade", "games\\sim"});
  for (bool no_locks : {false, true})
    for (const std::string& before : kOldContents) {
      SCOPED_TRACE(BeforeTrace(before, no_locks));
      const std::size_t full_size = before.size() + PathsIniText(dirs, -1).size() + 2;
      for (std::size_t limit = before.empty() ? 0 : before.size() - 1; limit < full_size; ++limit) {
        MemoryFileSystem fs;
        HoldPathsIni(fs, before, no_locks);
        fs.FileSizeLimit = static_cast<std::int64_t>(limit);
        const int exit_code = WritePathsIniInProcess(fs, dirs);
        if (exit_code == 0) {
          EXPECT_EQ(CheckPathsIni(before, fs.Files["PATHS.INI"], true, dirs), "") << limit;
        } else {
          EXPECT_EQ(fs.Err, "Write paths file: File too large\n") << limit;
          EXPECT_EQ(fs.Files["PATHS.INI"], before) << limit;
        }
      }
    }
}

// The whole text goes to the system in one write, also where it takes the
// place of an end mark: a kill then leaves none of it or what that write
// stored, never the old text followed by a first byte alone.
TEST(PathsIniUpdate, TheTextIsHandedOverInOneWrite) {
  const GameDirList dirs = Dirs({"games\\arcade", "games\\sim"});
  for (bool no_locks : {false, true}) {
    for (const std::string& before : kOldContents) {
      SCOPED_TRACE(BeforeTrace(before, no_locks));
      MemoryFileSystem memory;
      HoldPathsIni(memory, before, no_locks);
      WatchedFileSystem fs(memory);
      int writes = 0;
      fs.Before = [&](FsCall call, const std::string& path) {
        if (call == FsCall::kWrite && path == "PATHS.INI") ++writes;
      };
      ASSERT_EQ(WritePathsIniInProcess(fs, dirs), 0);
      EXPECT_EQ(CheckPathsIni(before, memory.Files["PATHS.INI"], true, dirs), "");
      EXPECT_EQ(writes, 1);
    }
  }
}

GameDirList g_other_dirs;

// Where there are no locks, another writer comes in between this run's
// reading of the end of PATHS.INI and its write: another run of ours, or a
// program that appends after the end mark, empties the file or cuts it to
// a mark. This run's text goes where the file ends at its write, after a
// line break only where the last reading found a line left open; a mark
// no longer last is left alone, and a way back after a failed write keeps
// what the other added.
TEST(PathsIniUpdate, WithoutLocksAnotherWriterInBetweenKeepsItsLines) {
  const std::string ours = "GameDir                = OURS\r\n";
  const std::string other = "GameDir                = OTHER\r\n";
  // Who changes the file: another run, or a program that appends "NOTE\r\n",
  // empties the file, or leaves a DOS end-of-file mark alone in it.
  enum class Other { kRun, kAppendsNote, kEmpties, kLeavesAMark };
  const struct {
    const char* what;
    std::string before;
    FsCall at;    // the other writes before the first such call on PATHS.INI...
    int ordinal;  // ...the ordinal-th of them
    Other other;
    bool write_fails;  // this run's write stores part of the text and fails
    std::string after;
  } cases[] = {
      {"another run, no mark", "[VORLIK]\r\n", FsCall::kRead, 1, Other::kRun, false,
       "[VORLIK]\r\n" + other + ours},
      {"another run over the mark", "[VORLIK]\r\n\x1A", FsCall::kSeek, 2, Other::kRun, false,
       "[VORLIK]\r\n" + other + ours},
      {"a program that appends after the mark", "[VORLIK]\r\n\x1A", FsCall::kSeek, 2,
       Other::kAppendsNote, false, "[VORLIK]\r\n\x1ANOTE\r\n" + ours},
      {"another run, then this run's write fails", "[VORLIK]\r\n", FsCall::kRead, 1, Other::kRun,
       true, "[VORLIK]\r\n" + other},
      {"another run over the mark, then this run's write fails", "[VORLIK]\r\n\x1A", FsCall::kSeek,
       2, Other::kRun, true, "[VORLIK]\r\n" + other},
      // What the first reading found is not kept: not its mark, nor its open
      // last line, nor its place.
      {"a program that empties the file after the mark was found",
       "[VORLIK]\r\nGameDir = C:\\OPEN\x1A", FsCall::kSeek, 2, Other::kEmpties, false, ours},
      {"a program that empties the file, no mark", "[VORLIK]\r\nGameDir = C:\\OPEN", FsCall::kSize,
       2, Other::kEmpties, false, ours},
      {"a program that leaves a mark alone", "[VORLIK]\r\nGameDir = C:\\OPEN", FsCall::kSize, 2,
       Other::kLeavesAMark, false, ours},
  };
  g_other_dirs = Dirs({"other"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem memory;
    memory.Files["PATHS.INI"] = c.before;
    memory.NoLocks = true;
    WatchedFileSystem fs(memory);
    int seen = 0;
    fs.Before = [&](FsCall call, const std::string& path) {
      if (call != c.at || path != "PATHS.INI" || ++seen != c.ordinal) return;
      switch (c.other) {
        case Other::kRun:
          SetFileSystem(&memory);
          WritePathsIni(g_other_dirs);
          SetFileSystem(&fs);
          break;
        case Other::kAppendsNote:
          memory.Files["PATHS.INI"] += "NOTE\r\n";
          break;
        case Other::kEmpties:
          memory.Files["PATHS.INI"].clear();
          break;
        case Other::kLeavesAMark:
          memory.Files["PATHS.INI"] = "\x1A";
          break;
      }
    };
    if (c.write_fails) {
      fs.WriteHook = [&](int handle, const void* buffer, std::size_t count) -> long {
        if (handle <= kStderrHandle) return memory.Write(handle, buffer, count);
        memory.Write(handle, buffer, count / 2);
        return -ENOSPC;
      };
    }
    const int code = WritePathsIniInProcess(fs, Dirs({"ours"}));
    EXPECT_EQ(code, c.write_fails ? 1 : 0);
    EXPECT_EQ(memory.Err, c.write_fails ? "Write paths file: No space left on device\n" : "");
    EXPECT_EQ(memory.Files["PATHS.INI"], c.after);
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// A program that cuts PATHS.INI short between this run's taking of its size
// and its reading of the last bytes: the end is not guessed from bytes that
// are no longer there. The run fails as the open, and the file is left as
// that program left it, with no gap or byte of this run in it.
TEST(PathsIniUpdate, FileCutShortBeforeItsEndIsReadIsLeftAsCut) {
  for (const std::string cut : {"", "["}) {
    SCOPED_TRACE("cut to \"" + cut + "\"");
    MemoryFileSystem memory;
    memory.Files["PATHS.INI"] = "[VORLIK]\r\nGameDir = C:\\OPEN\x1A";
    memory.NoLocks = true;
    WatchedFileSystem fs(memory);
    bool cut_done = false;
    fs.Before = [&](FsCall call, const std::string& path) {
      if (call != FsCall::kRead || path != "PATHS.INI" || cut_done) return;
      memory.Files["PATHS.INI"] = cut;
      cut_done = true;
    };
    EXPECT_EQ(WritePathsIniInProcess(fs, Dirs({"ours"})), 1);
    EXPECT_TRUE(cut_done);
    EXPECT_EQ(memory.Err, "Open paths file: Input/output error\n");
    EXPECT_EQ(memory.Files["PATHS.INI"], cut);
    EXPECT_EQ(memory.OpenHandleCount(), 0u);
  }
}

// A stop signal that comes once the last catalogue line is written, while
// the destination is handed to the device, ends the run before PATHS.INI is
// opened: the catalogue is complete and PATHS.INI as it was.
TEST(PathsIniUpdate, StopSignalAfterTheLastLineLeavesPathsIniAlone) {
  MemoryFileSystem memory;
  memory.Files["SOFTWARE.DBF"] =
      fixtures::SoftwareTable({{"", "Tin Harbour", "", "", "1985", "", "", "AHARBOUR"}});
  memory.Files["ADDITION.DBF"] =
      fixtures::AdditionTable(fixtures::FileEntryRecord('T', "HARBOUR", "GAMES\\SEA"), 1);
  memory.Files["PATHS.INI"] = "kept\r\n\x1A";
  WatchedFileSystem fs(memory);
  bool paths_ini_touched = false;
  fs.Before = [&](FsCall call, const std::string& path) {
    if (call == FsCall::kFlush && path == "WARABASE.DAT") g_stop_signal = SIGINT;
    if (path == "PATHS.INI") paths_ini_touched = true;
  };
  const int code = RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); });
  g_stop_signal = 0;
  EXPECT_EQ(code, 128 + SIGINT);
  EXPECT_FALSE(paths_ini_touched);
  EXPECT_EQ(memory.Files["PATHS.INI"], "kept\r\n\x1A");
  EXPECT_EQ(CheckDestination(Converter::kDbfcat, std::nullopt, memory.Files["WARABASE.DAT"], 1, 1),
            "");
  EXPECT_EQ(memory.OpenHandleCount(), 0u);
}

// A memory catalogue of two records whose destination holds one old line.
void HoldTwoRecordsAndAnOldLine(MemoryFileSystem& memory) {
  memory.Files["SOFTWARE.DBF"] =
      fixtures::SoftwareTable({{"", "Tin Harbour", "", "", "1985", "", "", ""},
                               {"", "Velvet Drift", "", "", "", "", "", ""}});
  memory.Files["ADDITION.DBF"] = fixtures::AdditionTable("", 0);
  memory.Files["WARABASE.DAT"] = "an old line\r\n";
}

// The C runtime under wine with a file-size limit reports a failed write
// (-1, EINVAL) after it stored part of the line: the part goes again, since
// the cut-back is to the size the run knows the file had.
TEST(DestinationCutBack, WriteReportedFailedAfterStoringPartOfTheLine) {
  MemoryFileSystem memory;
  HoldTwoRecordsAndAnOldLine(memory);
  WatchedFileSystem fs(memory);
  int destination_writes = 0;
  fs.WriteHook = [&](int handle, const void* buffer, std::size_t count) -> long {
    if (handle > kStderrHandle && memory.HandlePath(handle) == "WARABASE.DAT" &&
        ++destination_writes == 2) {
      memory.Write(handle, buffer, count / 2);
      return -EINVAL;
    }
    return memory.Write(handle, buffer, count);
  };
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(memory.Err, "Write to destination file: Invalid argument\n");
  EXPECT_EQ(CheckDestination(Converter::kDbfcat, std::string("an old line\r\n"),
                             memory.Files["WARABASE.DAT"], 1, 1),
            "");
}

// A write that stores part of a line is continued with the rest; one that
// then stores nothing and reports no error is a full disk, and the part
// stored of that line is cut off again.
TEST(DestinationCutBack, WriteThatStoresNothingIsAFullDisk) {
  MemoryFileSystem memory;
  HoldTwoRecordsAndAnOldLine(memory);
  WatchedFileSystem fs(memory);
  int destination_writes = 0;
  fs.WriteHook = [&](int handle, const void* buffer, std::size_t count) -> long {
    if (handle <= kStderrHandle || memory.HandlePath(handle) != "WARABASE.DAT")
      return memory.Write(handle, buffer, count);
    ++destination_writes;
    if (destination_writes == 2) return memory.Write(handle, buffer, count / 2);
    if (destination_writes == 3) return 0;
    return memory.Write(handle, buffer, count);
  };
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(destination_writes, 3);
  EXPECT_EQ(memory.Err, "Write to destination file: No space left on device\n");
  EXPECT_EQ(CheckDestination(Converter::kDbfcat, std::string("an old line\r\n"),
                             memory.Files["WARABASE.DAT"], 1, 1),
            "");
  EXPECT_EQ(memory.Files.count("PATHS.INI"), 0u);
}

// Without locks the destination's size is taken before each line; where it
// cannot be had, the size known before stands, so that a line that then
// fails part-way is still cut back to whole lines. Each size of the run in
// turn fails, on a disk that has room for the first line and part of the
// second.
TEST(DestinationCutBack, UnlockedSizeThatCannotBeHadKeepsTheOneKnownBefore) {
  const std::string old_line = "an old line\r\n";
  bool line_failed = false;
  for (int fail_at = 1; fail_at <= 10; ++fail_at) {
    SCOPED_TRACE("size " + std::to_string(fail_at) + " fails");
    MemoryFileSystem memory;
    HoldTwoRecordsAndAnOldLine(memory);
    memory.NoLocks = true;
    memory.FileSizeLimit = static_cast<std::int64_t>(old_line.size() + 147 + 70);
    FailingFileSystem fs(memory);
    fs.Kind = FsCall::kSize;
    fs.FailAt = fail_at;
    EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
    if (memory.Err == "Write to destination file: File too large\n") line_failed = true;
    EXPECT_EQ(CheckDestination(Converter::kDbfcat, old_line, memory.Files["WARABASE.DAT"], 0, 1),
              "");
  }
  EXPECT_TRUE(line_failed);
}

// Without locks another run may append to the destination between two of
// this run's lines. When this run's next line then fails part-way, only that
// part is cut off: the other run's whole line, and this run's line before
// it, stay.
TEST(DestinationCutBack, UnlockedCutBackKeepsAnotherRunsLine) {
  MemoryFileSystem memory;
  HoldTwoRecordsAndAnOldLine(memory);
  memory.NoLocks = true;
  const std::string other_line = "a line of another run\r\n";
  std::string before_failed_line;
  WatchedFileSystem fs(memory);
  int destination_writes = 0;
  fs.WriteHook = [&](int handle, const void* buffer, std::size_t count) -> long {
    if (handle <= kStderrHandle || memory.HandlePath(handle) != "WARABASE.DAT")
      return memory.Write(handle, buffer, count);
    if (++destination_writes == 1) {
      // The first line goes whole; the other run appends right after it.
      const long stored = memory.Write(handle, buffer, count);
      memory.Files["WARABASE.DAT"] += other_line;
      before_failed_line = memory.Files["WARABASE.DAT"];
      return stored;
    }
    memory.Write(handle, buffer, count / 2);
    return -ENOSPC;
  };
  EXPECT_EQ(RunInProcess(fs, ResetDbfcatState, [] { RunDbfcat(); }), 1);
  EXPECT_EQ(memory.Err, "Write to destination file: No space left on device\n");
  ASSERT_NE(before_failed_line, "");
  EXPECT_EQ(memory.Files["WARABASE.DAT"], before_failed_line);
}

}  // namespace
}  // namespace vorlik::testing
