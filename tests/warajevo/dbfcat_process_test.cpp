// DBFCAT as a process among others: signals, closed consoles and pipes,
// links planted in the catalogue folder and a second run on the same
// folder. Every case runs the built program and compares the files it
// leaves with those of an undisturbed run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "tests/support/program_run.h"
#include "tools/warajevo_tables.h"

namespace vorlik {
namespace {

using fixtures::AdditionTable;
using fixtures::FileEntryRecord;
using fixtures::SoftwareRow;
using fixtures::SoftwareTable;
using testing::kStrace;
using testing::ProgramProcess;
using testing::RunOptions;
using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;
using testing::SignalHeldProgram;

constexpr std::size_t kLineLength = 147;  // of every line of this catalogue

// `count` programs, each on a tape whose file entry names a directory.
void WriteCatalogue(const ScratchDir& dir, std::size_t count) {
  std::vector<SoftwareRow> rows(count,
                                SoftwareRow{"", "Lantern Run", "", "", "1988", "", "", "ALANTERN"});
  dir.Write("SOFTWARE.DBF", SoftwareTable(rows));
  dir.Write("ADDITION.DBF", AdditionTable(FileEntryRecord('T', "LANTERN", "GAMES\\RUN"), 1));
}

// The user's files as they stand before the runs.
void WriteUserFiles(const ScratchDir& dir) {
  dir.Write("WARABASE.DAT", "an old line\r\n");
  dir.Write("PATHS.INI", "[VORLIK]\r\n");
}

// The files an undisturbed run on the same catalogue leaves.
std::map<std::string, std::string> UndisturbedFiles(std::size_t count) {
  ScratchDir dir;
  WriteCatalogue(dir, count);
  WriteUserFiles(dir);
  const RunResult run = RunProgram(DBFCAT_PATH, dir.Path());
  EXPECT_EQ(run.ExitCode, 0);
  return dir.Files();
}

std::string LinkTarget(const ScratchDir& dir) {
  return dir / "elsewhere/start-up file";
}

TEST(DbfcatProcess, OutputsAreNotOpenedThroughLinks) {
  struct Case {
    const char* what;
    const char* link;    // the output's name as the link
    bool target_exists;  // dangling link otherwise
    const char* message;
    bool lines_written;  // the catalogue lines went in before the failure
  };
  const Case cases[] = {
      {"catalogue link", "WARABASE.DAT", true,
       "Open destination file: Too many levels of symbolic links\n", false},
      {"lower-case dangling catalogue link", "warabase.dat", false,
       "Open destination file: Too many levels of symbolic links\n", false},
      {"PATHS.INI link", "PATHS.INI", true, "Open paths file: Too many levels of symbolic links\n",
       true},
  };
  const auto undisturbed = UndisturbedFiles(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteCatalogue(dir, 3);
    WriteUserFiles(dir);
    std::filesystem::remove(dir / c.link);
    std::filesystem::remove(dir / "WARABASE.DAT");
    std::filesystem::create_directory(dir / "elsewhere");
    if (c.target_exists) dir.Write("elsewhere/start-up file", "export KEEP=1\n");
    std::filesystem::create_symlink(LinkTarget(dir), dir / c.link);
    // Inputs may still be links.
    std::filesystem::rename(dir / "SOFTWARE.DBF", dir / "elsewhere/SOFTWARE.DBF");
    std::filesystem::create_symlink(dir / "elsewhere/SOFTWARE.DBF", dir / "SOFTWARE.DBF");

    const RunResult run = RunProgram(DBFCAT_PATH, dir.Path());
    EXPECT_EQ(run.Stderr, c.message);
    EXPECT_EQ(run.ExitCode, 1);
    if (c.target_exists) {
      EXPECT_EQ(dir.Read("elsewhere/start-up file"), "export KEEP=1\n");
    } else {
      EXPECT_FALSE(dir.Exists("elsewhere/start-up file"));
    }
    if (c.lines_written) {
      EXPECT_EQ(dir.Read("WARABASE.DAT"),
                undisturbed.at("WARABASE.DAT").substr(std::string("an old line\r\n").size()));
    }
  }
}

// A folder that the run may enter but not list (mode 0333): the user's
// files in another case cannot be found, and none is created beside them
// in the case the run writes; the exact names still work.
TEST(DbfcatProcess, FolderThatCannotBeListed) {
  struct Case {
    const char* what;
    const char* catalogue;  // the user's catalogue and paths file as named
    const char* paths;
    const char* message;
    int exit_code;
  };
  const Case cases[] = {
      {"other case", "warabase.dat", "paths.ini", "Open destination file: Permission denied\n", 1},
      {"catalogue as written", "WARABASE.DAT", "paths.ini", "Open paths file: Permission denied\n",
       1},
      {"both as written", "WARABASE.DAT", "PATHS.INI", "", 0},
  };
  const auto undisturbed = UndisturbedFiles(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    WriteCatalogue(dir, 3);
    dir.Write(c.catalogue, "an old line\r\n");
    dir.Write(c.paths, "[VORLIK]\r\n");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0333), 0);
    RunOptions options;
    options.KeepPermissions = true;
    const RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_EQ(run.Stderr, c.message);
    EXPECT_EQ(run.ExitCode, c.exit_code);
    auto expected = undisturbed;
    if (std::string(c.catalogue) != "WARABASE.DAT") {
      expected.erase("WARABASE.DAT");
      expected[c.catalogue] = "an old line\r\n";
    }
    if (std::string(c.paths) != "PATHS.INI") {
      expected.erase("PATHS.INI");
      expected[c.paths] = "[VORLIK]\r\n";
    }
    EXPECT_EQ(dir.Files(), expected);
  }
}

// A run started with descriptors 0-2 closed gets them on the null device:
// its warning about the missing end marker goes nowhere, not into the file
// that would otherwise have taken descriptor 2.
TEST(DbfcatProcess, ClosedConsoleDescriptorsAreNotTakenByOutputs) {
  ScratchDir dir;
  WriteCatalogue(dir, 2);
  std::string software = dir.Read("SOFTWARE.DBF");
  software.pop_back();  // no end marker: "WARNING: Unexpected end-of-file!"
  dir.Write("SOFTWARE.DBF", software);
  RunOptions options;
  options.CloseStandardDescriptors = true;
  const RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
  EXPECT_EQ(run.ExitCode, 0);
  const std::string lines = dir.Read("WARABASE.DAT");
  EXPECT_EQ(lines.size(), 2 * kLineLength);
  EXPECT_EQ(lines.find("WARNING"), std::string::npos);
  EXPECT_EQ(dir.Read("PATHS.INI"), "GameDir                = GAMES\\RUN\r\n");
}

// `dbfcat | head -c 20`: the console is gone, the run is not.
TEST(DbfcatProcess, ClosedPipeOnStandardOutputLeavesCompleteFiles) {
  constexpr std::size_t kCount = 5000;
  ScratchDir dir;
  WriteCatalogue(dir, kCount);
  WriteUserFiles(dir);
  RunOptions options;
  options.CloseStdoutAfter = 20;
  const RunResult run = RunProgram(DBFCAT_PATH, dir.Path(), options);
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(dir.Files(), UndisturbedFiles(kCount));
}

// Holds an exclusive lock on a file of the folder, as a running converter does.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A second run waits while another holds the catalogue or PATHS.INI, and
// goes on when it is free; a stop signal ends the wait at once. While it
// waits, its console shows what it has done so far and one line that says
// why it waits.
TEST(DbfcatProcess, SecondRunWaitsForTheLockAndStopsWhileWaiting) {
  const auto undisturbed = UndisturbedFiles(3);
  ScratchDir reference;
  WriteCatalogue(reference, 3);
  const RunResult clean = RunProgram(DBFCAT_PATH, reference.Path());
  for (const char* locked : {"WARABASE.DAT", "PATHS.INI"}) {
    for (bool stopped : {false, true}) {
      SCOPED_TRACE(std::string(locked) + (stopped ? ", stopped while waiting" : ", lock freed"));
      ScratchDir dir;
      ScratchDir console;  // the run's standard output and error, as files
      WriteCatalogue(dir, 3);
      WriteUserFiles(dir);
      HeldLock lock(dir / locked);
      RunOptions options;
      options.Arguments = {"-c", "exec \"$0\" > \"$1\" 2> \"$2\"", DBFCAT_PATH, console / "out",
                           console / "err"};
      ProgramProcess run("/bin/sh", dir.Path(), options);
      EXPECT_FALSE(run.WaitForEnd(0.5));
      const std::string waiting =
          std::string("Waiting for another run to finish with ") + locked + " (Ctrl-C to stop)\n";
      EXPECT_EQ(console.Read("err"), waiting);
      // PATHS.INI is waited for after the catalogue is complete: all but
      // the final count is out; the catalogue is waited for right after
      // the banner.
      const bool catalogue_done = std::string(locked) == "PATHS.INI";
      const std::size_t shown = catalogue_done ? clean.Stdout.find("Number of records")
                                               : clean.Stdout.find("Found field");
      EXPECT_EQ(console.Read("out"), clean.Stdout.substr(0, shown));
      if (!stopped) {
        lock.Release();
        EXPECT_EQ(run.Wait().ExitCode, 0);
        EXPECT_EQ(dir.Files(), undisturbed);
        EXPECT_EQ(console.Read("out"), clean.Stdout);
        EXPECT_EQ(console.Read("err"), waiting);
        continue;
      }
      run.Signal(SIGTERM);
      EXPECT_TRUE(run.WaitForEnd(5));
      EXPECT_EQ(run.Wait().Signal, SIGTERM);
      EXPECT_EQ(console.Read("err"), waiting);
      EXPECT_EQ(dir.Read("WARABASE.DAT"),
                catalogue_done ? undisturbed.at("WARABASE.DAT") : std::string("an old line\r\n"));
      EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\n");
    }
  }
}

// Two runs in one folder that both wait for PATHS.INI: each reads the
// file's end only once it holds the lock, so the second puts its lines
// after the first's, and the DOS end mark or the open last line that the
// first has dealt with is not dealt with again over the first's lines.
TEST(DbfcatProcess, TwoRunsWaitingForPathsIniBothAddTheirLinesWhole) {
  constexpr std::size_t kCount = 3;
  const std::string old_line = "an old line\r\n";  // as WriteUserFiles writes it
  const std::string lines = UndisturbedFiles(kCount).at("WARABASE.DAT").substr(old_line.size());
  const std::string text = "GameDir                = GAMES\\RUN\r\n";
  const std::string waiting = "Waiting for another run to finish with PATHS.INI (Ctrl-C to stop)\n";
  struct Case {
    const char* What;
    std::string OldPaths;
  };
  const Case cases[] = {
      {"PATHS.INI ends in a DOS end mark", "[VORLIK]\r\n\x1A"},
      {"PATHS.INI ends in an open line", "[VORLIK]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    ScratchDir console;  // each run's standard error, as a file
    WriteCatalogue(dir, kCount);
    dir.Write("WARABASE.DAT", old_line);
    dir.Write("PATHS.INI", c.OldPaths);
    HeldLock lock(dir / "PATHS.INI");
    auto start = [&](const char* err) {
      RunOptions options;
      options.Arguments = {"-c", "exec \"$0\" 2> \"$1\"", DBFCAT_PATH, console / err};
      return std::make_unique<ProgramProcess>("/bin/sh", dir.Path(), options);
    };
    const auto first = start("first");
    const auto second = start("second");
    auto waits = [&](const char* err) {
      return console.Exists(err) && console.Read(err).find(waiting) != std::string::npos;
    };
    for (int i = 0; i < 500 && !(waits("first") && waits("second")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(waits("first") && waits("second"));
    lock.Release();
    EXPECT_EQ(first->Wait().ExitCode, 0);
    EXPECT_EQ(second->Wait().ExitCode, 0);
    EXPECT_EQ(dir.Read("WARABASE.DAT"), old_line + lines + lines);
    EXPECT_EQ(dir.Read("PATHS.INI"), "[VORLIK]\r\n" + text + text);
  }
}

// A run started with SIGHUP ignored (nohup) keeps it ignored.
TEST(DbfcatProcess, SignalIgnoredAtStartStaysIgnored) {
  ScratchDir dir;
  WriteCatalogue(dir, 3);
  WriteUserFiles(dir);
  HeldLock lock(dir / "WARABASE.DAT");
  RunOptions options;
  options.IgnoredSignals = {SIGHUP};
  ProgramProcess run(DBFCAT_PATH, dir.Path(), options);
  EXPECT_FALSE(run.WaitForEnd(0.3));
  run.Signal(SIGHUP);
  EXPECT_FALSE(run.WaitForEnd(0.5));
  lock.Release();
  EXPECT_EQ(run.Wait().ExitCode, 0);
  EXPECT_EQ(dir.Files(), UndisturbedFiles(3));
}

// A signal that comes while a line waits to be written (the catalogue is a
// FIFO that nobody reads) ends the run at once, by the signal: the line
// that waited is not delivered, and PATHS.INI is not touched.
TEST(DbfcatProcess, StopSignalEndsARunBlockedWritingALine) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    // More than a pipe holds, and more than one read of SOFTWARE.DBF: the
    // records are converted on a helper thread, which takes no signal.
    WriteCatalogue(dir, 8000);
    ASSERT_EQ(::mkfifo((dir / "WARABASE.DAT").c_str(), 0644), 0);
    ProgramProcess run(DBFCAT_PATH, dir.Path());
    const int reader = ::open((dir / "WARABASE.DAT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Until the pipe is full and the run is held inside its next write.
    int queued = 0;
    for (int stable = 0; stable < 20 && run.Running();) {
      int now = 0;
      ::ioctl(reader, FIONREAD, &now);
      stable = now == queued && now > 0 ? stable + 1 : 0;
      queued = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(run.Running());
    run.Signal(signal);
    // Nothing is read meanwhile: the run must not need its line taken.
    EXPECT_TRUE(run.WaitForEnd(5));
    std::string bytes;
    char buffer[65536];
    for (long n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);
    EXPECT_EQ(run.Wait().Signal, signal);
    EXPECT_EQ(run.Wait().Stderr, "");
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(queued));
    EXPECT_EQ(bytes.size() % kLineLength, 0u);
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
}

// A FIFO named PATHS.INI is an output like a FIFO named WARABASE.DAT: it is
// not flushed, and its reader gets the GameDir lines of a complete run.
TEST(DbfcatProcess, PathsIniFifoGetsTheLines) {
  ScratchDir dir;
  WriteCatalogue(dir, 1);
  ASSERT_EQ(::mkfifo((dir / "PATHS.INI").c_str(), 0644), 0);
  const int reader = ::open((dir / "PATHS.INI").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult run = RunProgram(DBFCAT_PATH, dir.Path());
  std::string bytes;
  char buffer[4096];
  for (long n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(reader);
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(bytes, "GameDir                = GAMES\\RUN\r\n");
  EXPECT_EQ(dir.Read("WARABASE.DAT").size(), kLineLength);
}

RunOptions HeldByStrace(const std::string& call, const std::string& injection,
                        const std::string& file = "WARABASE.DAT");

// A FIFO catalogue is written only while someone reads it: a run waits for
// its reader before the first line, and a reader that goes away ends the
// run as a failed write. Neither may end as a complete run with the lines
// left in the FIFO's buffer, read by nobody. The reader that goes away does
// so while strace holds the run's first write of a line: without that hold,
// a busy machine may let the run write all its lines into the FIFO's buffer
// before the reader's close, and nothing could tell the run.
TEST(DbfcatProcess, FifoCatalogueIsWrittenOnlyToAReader) {
  const bool have_strace = ::access(kStrace, X_OK) == 0;
  bool left_out = false;
  enum class Reader { kReadsAll, kGoesAway, kNeverComes };
  struct Case {
    const char* What;
    Reader Does;
    int ExitCode;  // -1: ended by SIGTERM
    const char* Stderr;
    std::size_t LinesRead;
  };
  const Case cases[] = {
      {"the reader comes after the run has started", Reader::kReadsAll, 0, "", 3},
      {"the reader goes away without reading", Reader::kGoesAway, 1,
       "Write to destination file: Broken pipe\n", 0},
      {"no reader comes: a stop signal ends the wait", Reader::kNeverComes, -1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const bool held = c.Does == Reader::kGoesAway;
    if (held && !have_strace) {
      left_out = true;
      continue;
    }
    ScratchDir dir;
    WriteCatalogue(dir, 3);
    const std::string fifo = dir / "WARABASE.DAT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    RunOptions options;
    if (held) {
      options = HeldByStrace("write", "delay_enter=700000:when=1", fifo);
    }
    ProgramProcess run(held ? kStrace : DBFCAT_PATH, dir.Path(), options);
    // A run that did not wait would have ended by now (and the open below
    // would wait for a writer that never comes).
    ASSERT_FALSE(run.WaitForEnd(0.3));
    std::string bytes;
    if (c.Does == Reader::kNeverComes) {
      run.Signal(SIGTERM);
    } else {
      const int reader = ::open(fifo.c_str(), O_RDONLY);
      ASSERT_GE(reader, 0);
      char buffer[4096];
      for (long n; c.Does == Reader::kReadsAll && (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
      ::close(reader);
    }
    const RunResult result = run.Wait();
    if (c.ExitCode < 0) {
      EXPECT_EQ(result.Signal, SIGTERM);
    } else {
      EXPECT_EQ(result.ExitCode, c.ExitCode);
    }
    EXPECT_EQ(result.Stderr, c.Stderr);
    EXPECT_EQ(bytes.size(), c.LinesRead * kLineLength);
    // PATHS.INI comes only after a complete catalogue.
    EXPECT_EQ(dir.Exists("PATHS.INI"), c.ExitCode == 0);
  }
  // The other cases ran; the test is shown as skipped, not as passed whole.
  if (left_out) GTEST_SKIP() << "the reader that goes away needs strace";
}

// DBFCAT under strace, held in its calls `call` on `file` (see
// testing::HeldByStrace).
RunOptions HeldByStrace(const std::string& call, const std::string& injection,
                        const std::string& file) {
  return testing::HeldByStrace(DBFCAT_PATH, call, injection, file);
}

// Held right after its first look at WARABASE.DAT's name.
RunOptions HeldAfterTheLook(const char* delay_us) {
  return HeldByStrace("newfstatat", std::string("delay_exit=") + delay_us + ":when=1");
}

// A reader as `cat NAME` is one: it waits for a writer, then reads to the
// end.
std::future<std::string> ReadLikeCat(const std::string& fifo) {
  return std::async(std::launch::async, [fifo] {
    std::string bytes;
    const int reader = ::open(fifo.c_str(), O_RDONLY);
    if (reader < 0) return bytes;
    char buffer[4096];
    for (long n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(reader);
    return bytes;
  });
}

// A FIFO made at the catalogue's name after the run looked at the name
// (found missing) and before it opens it, as `mkfifo WARABASE.DAT` and then
// `cat WARABASE.DAT` make one: its reader gets the lines, whether it waits
// at the FIFO before the run's open or comes a while after it, as it would
// had the FIFO been there at the look.
TEST(DbfcatProcess, FifoMadeAfterTheLookGetsTheLines) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace";
  struct Case {
    const char* What;
    int ReaderAfterMs;  // after the FIFO is made
  };
  const Case cases[] = {
      {"the reader waits at the FIFO before the run opens it", 0},
      {"the reader comes well after the run's open", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, 3);
    ProgramProcess run(kStrace, dir.Path(), HeldAfterTheLook("1500000"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    const std::string fifo = dir / "WARABASE.DAT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.ReaderAfterMs));
    std::future<std::string> read = ReadLikeCat(fifo);
    const bool run_ended = run.WaitForEnd(6);
    if (!run_ended) ::kill(-run.Pid(), SIGKILL);
    const RunResult result = run.Wait();
    if (read.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      // A reader still waiting for a writer is let go: one comes and goes.
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    const std::string bytes = read.get();
    EXPECT_TRUE(run_ended);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Stderr, "");
    EXPECT_EQ(bytes.size(), 3 * kLineLength);
    EXPECT_TRUE(dir.Exists("PATHS.INI"));
  }
}

// A stop signal that comes just before a wait begins: the run must end by
// it, not wait on until a second signal. The signal is sent while the run
// is held (strace delays the call right before the wait): its look at a
// FIFO catalogue's name before the FIFO's open, or its first try of a lock
// that another run holds.
TEST(DbfcatProcess, StopSignalJustBeforeAWaitEndsTheRun) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace";
  struct Case {
    const char* What;
    bool Fifo;  // else another run holds the catalogue's lock
    const char* Call;
    const char* Injection;
  };
  const Case cases[] = {
      {"the wait for a FIFO catalogue's reader", true, "newfstatat", "delay_exit=1500000:when=1"},
      {"the wait for another run's lock", false, "flock", "delay_exit=1500000:when=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, 3);
    std::optional<HeldLock> lock;
    if (c.Fifo) {
      ASSERT_EQ(::mkfifo((dir / "WARABASE.DAT").c_str(), 0644), 0);
    } else {
      lock.emplace(dir / "WARABASE.DAT");
    }
    ProgramProcess run(kStrace, dir.Path(), HeldByStrace(c.Call, c.Injection));
    const pid_t converter = SignalHeldProgram(run, SIGTERM);
    ASSERT_GT(converter, 0);
    const bool ended = run.WaitForEnd(4);
    if (!ended) ::kill(converter, SIGTERM);  // the second one ends it
    EXPECT_TRUE(ended) << "the run waited on after the stop signal";
    EXPECT_EQ(run.Wait().Signal, SIGTERM);
    EXPECT_FALSE(dir.Exists("PATHS.INI"));
  }
}

// A stop signal that comes while the run reads its tables, writes a line
// or updates PATHS.INI, on ordinary files: what is under way on disk is
// finished (the line that strace holds, or the whole PATHS.INI update), and
// nothing more is begun, not even a first line; then the run ends by the
// signal, its console flushed, without the count.
TEST(DbfcatProcess, StopSignalFinishesTheWriteUnderWayThenEndsTheRun) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "needs strace";
  constexpr std::size_t kCount = 5;
  const auto undisturbed = UndisturbedFiles(kCount);
  ScratchDir reference;
  WriteCatalogue(reference, kCount);
  const std::string clean = RunProgram(DBFCAT_PATH, reference.Path()).Stdout;
  struct Case {
    const char* What;
    const char* File;
    const char* Call;
    const char* Injection;
    int Signal;
    std::size_t Lines;  // in the catalogue after the old line; kCount: PATHS.INI complete
    std::size_t Shown;  // progress lines on standard output
  };
  const Case cases[] = {
      {"the first read of SOFTWARE.DBF", "SOFTWARE.DBF", "read", "delay_exit=1500000:when=1",
       SIGHUP, 0, 1},
      {"the third line's write", "WARABASE.DAT", "write", "delay_enter=1500000:when=3", SIGTERM, 3,
       3},
      {"the read of PATHS.INI's end", "PATHS.INI", "read", "delay_exit=1500000:when=1", SIGINT,
       kCount, kCount},
      {"the write of the GameDir lines", "PATHS.INI", "write", "delay_enter=1500000:when=1",
       SIGTERM, kCount, kCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, kCount);
    WriteUserFiles(dir);
    RunOptions options = HeldByStrace(c.Call, c.Injection, dir / c.File);
    ProgramProcess run(kStrace, dir.Path(), options);
    ASSERT_GT(SignalHeldProgram(run, c.Signal), 0);
    EXPECT_TRUE(run.WaitForEnd(5));
    const RunResult result = run.Wait();
    EXPECT_EQ(result.Signal, c.Signal);
    EXPECT_EQ(result.Stderr, "");
    const std::string& lines = undisturbed.at("WARABASE.DAT");
    const std::size_t old_line = lines.size() - kCount * kLineLength;
    EXPECT_EQ(dir.Read("WARABASE.DAT"), lines.substr(0, old_line + c.Lines * kLineLength));
    const bool complete = c.Lines == kCount;
    EXPECT_EQ(dir.Read("PATHS.INI"), complete ? undisturbed.at("PATHS.INI") : "[VORLIK]\r\n");
    const std::size_t shown = c.Shown == kCount
                                  ? clean.find("Number of records")
                                  : clean.find("\rRecord: 0000" + std::to_string(c.Shown + 1));
    EXPECT_EQ(result.Stdout, clean.substr(0, shown));
  }
}

// A stop signal while the final count waits to be written (standard output
// is a pipe held full, as a pager holds it) ends the run by the signal, not
// with exit code 0: the user never saw that the run was complete. The files
// are complete all the same, the count being the last thing a run does.
TEST(DbfcatProcess, StopSignalDuringTheFinalCountEndsByTheSignal) {
  ScratchDir dir;
  WriteCatalogue(dir, 3);
  WriteUserFiles(dir);
  const auto undisturbed = UndisturbedFiles(3);
  // The run waits for PATHS.INI, with everything before the count written.
  HeldLock lock(dir / "PATHS.INI");
  RunOptions options;
  options.HoldStdout = true;
  ProgramProcess run(DBFCAT_PATH, dir.Path(), options);
  EXPECT_FALSE(run.WaitForEnd(0.5));
  // Its standard output is filled up to the last byte meanwhile.
  const int filler =
      ::open(("/proc/" + std::to_string(run.Pid()) + "/fd/1").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(filler, 0);
  const std::string block(4096, '.');
  for (std::size_t size : {block.size(), std::size_t{1}}) {
    while (::write(filler, block.data(), size) > 0) {
    }
  }
  ::close(filler);
  lock.Release();
  // PATHS.INI gets its lines; the count's write then blocks.
  for (int i = 0; i < 500 && dir.Read("PATHS.INI") != undisturbed.at("PATHS.INI"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(run.WaitForEnd(0.3));
  run.Signal(SIGTERM);
  EXPECT_TRUE(run.WaitForEnd(5));
  const RunResult result = run.Wait();
  EXPECT_EQ(result.Signal, SIGTERM);
  EXPECT_EQ(result.Stdout.find("Number of records processed"), std::string::npos);
  EXPECT_EQ(dir.Files(), undisturbed);
}

// A console that blocks (a pager waiting for its user) does not keep the
// run from ending at a stop signal; the catalogue holds whole lines.
TEST(DbfcatProcess, StopSignalWhileTheConsoleBlocks) {
  ScratchDir dir;
  WriteCatalogue(dir, 20000);  // progress lines enough to fill a pipe
  RunOptions options;
  options.HoldStdout = true;
  ProgramProcess run(DBFCAT_PATH, dir.Path(), options);
  EXPECT_FALSE(run.WaitForEnd(0.5));
  run.Signal(SIGINT);
  EXPECT_TRUE(run.WaitForEnd(5));
  EXPECT_EQ(run.Wait().Signal, SIGINT);
  const std::size_t size = dir.Read("WARABASE.DAT").size();
  EXPECT_GT(size, 0u);
  EXPECT_LT(size, 20000 * kLineLength);
  EXPECT_EQ(size % kLineLength, 0u);
}

}  // namespace
}  // namespace vorlik
