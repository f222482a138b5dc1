// Running a built program in a scratch directory and capturing what it does.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace vorlik::testing {

// A fresh, empty directory that is removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Every regular file below the directory (relative name -> bytes).
  std::map<std::string, std::string> Files() const;

 private:
  std::string path_;
};

struct RunResult {
  std::string Stdout;
  std::string Stderr;
  // How the program ended, the one or the other: by exiting with ExitCode
  // (Signal 0), or killed by Signal (ExitCode -1). A program that exits with
  // 128 + n has not died by signal n.
  int ExitCode = -1;
  int Signal = 0;
};

struct RunOptions {
  std::vector<std::string> Arguments;
  // Limit of the file size the program may write (RLIMIT_FSIZE), 0 = none.
  // Every signal is at its default action in the program, SIGXFSZ too: how
  // the program meets the limit is its own business.
  long long FileSizeLimit = 0;
  unsigned Umask = 022;
  // The program is killed (with everything it started) when it has not
  // ended after this many seconds, and the case fails with what it printed.
  int TimeoutSeconds = 120;
  // Descriptors 0, 1 and 2 are closed when the program starts; nothing of
  // its console is captured then.
  bool CloseStandardDescriptors = false;
  // Standard output is read up to this many bytes, then its pipe is closed,
  // as `| head -c N` would; negative: read to the end.
  long long CloseStdoutAfter = -1;
  // Standard output is not read before the program ends, as a pager that
  // waits for its user: the program blocks once the pipe is full.
  bool HoldStdout = false;
  // Signals that the program starts with ignored (as nohup starts it).
  std::vector<int> IgnoredSignals = {};
  // The program is held to the permissions of files and folders even when
  // the tests run as root (without CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH),
  // so that a folder without read permission cannot be listed by it.
  bool KeepPermissions = false;
};

// Runs `program` with `directory` as its current directory and no input.
//
// The same cases can be run against other builds of the programs: where the
// environment variable VORLIK_PROGRAM_MAP names the program's file name
// ("dbfcat=/path/dbfcat.exe;prismcat=/path/prismcat.exe"), that file is run
// instead, through the command in VORLIK_PROGRAM_WRAPPER (such as "wine")
// when that is set.
RunResult RunProgram(const std::string& program, const std::string& directory,
                     const RunOptions& options = {});

// A program started as RunProgram starts it, for tests that act on it while
// it runs. Its console is collected meanwhile, so it never blocks on it.
class ProgramProcess {
 public:
  ProgramProcess(const std::string& program, const std::string& directory,
                 const RunOptions& options = {});
  // Kills the program if it still runs.
  ~ProgramProcess();
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // True until the program has ended.
  bool Running() const;
  // Waits up to `seconds` for the program to end; true when it did.
  bool WaitForEnd(double seconds) const;
  void Signal(int signal) const;
  // Waits for the end (within the timeout) and returns what the program did.
  RunResult Wait();

 private:
  void Collect(int out_fd, int err_fd);

  pid_t pid_ = -1;
  RunOptions options_;
  std::thread collector_;
  RunResult result_;
  bool timed_out_ = false;
  bool waited_ = false;
};

// The tracer that holds a program in one of its calls.
inline constexpr char kStrace[] = "/usr/bin/strace";

// The options that run `program` under kStrace with `injection` (a delay,
// and the how-manieth call it holds) in its calls `call` on `file` (a path
// that names it whole, or strace says how it took it), so that a test can
// act in that instant. The leak check of a sanitizer build does not work
// under a tracer (it would end the run with exit code 1), so it is off for
// these runs.
RunOptions HeldByStrace(const std::string& program, const std::string& call,
                        const std::string& injection, const std::string& file);

// Sends `signal` to the program that `tracer` (strace) runs, once it is
// held: 700 ms after the start, well within the hold of a run under
// HeldByStrace. The program's process id, or 0 when there was none to send
// it to.
pid_t SignalHeldProgram(const ProgramProcess& tracer, int signal);

// Reads and writes whole files.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vorlik::testing
