// The output lock and the console stop of dbfcat.exe under Windows.
//
// This program holds the lock that a converter takes on its destination
// (LockFileEx on one byte far beyond the end of WARABASE.DAT) and starts
// dbfcat.exe in a catalogue folder: the run must say once that it waits,
// wait, leaving the file alone, and go on once the lock is released. Started with the argument
// "ctrl-c", it sends Ctrl-C to its console while the run waits: the run
// must end as a console program ended by Ctrl-C does, with the user's files
// as they were. Wine delivers Ctrl-C only to the whole console (not to a
// process group, as Ctrl-Break would be sent), and only where the console
// is a terminal; the lines of that case go to "ctrl-c-results.txt" beside
// this program, as its standard output is that terminal.
//
// dbfcat.exe lies in the directory of this program, with the folders
// "wait", "wait-shared" and "ctrl-c" (each holding the sample catalogue in "warajevo")
// and the expected WARABASE.DAT of a run on the sample, "WARABASE.golden".
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "wine_check.h"

namespace {

using wine_check::Check;
using wine_check::DirectoryOfThisProgram;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The byte the converters lock, locked as they lock it (`shared` false) or
// shared, as a reader of it would hold it.
class HeldLock {
 public:
  HeldLock(const std::string& path, bool shared)
      : file_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (file_ == INVALID_HANDLE_VALUE) return;
    OVERLAPPED where = {};
    where.OffsetHigh = 0x40000000u;
    const DWORD kind = shared ? 0 : LOCKFILE_EXCLUSIVE_LOCK;
    locked_ = LockFileEx(file_, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where) != 0;
  }
  ~HeldLock() { Release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  bool Held() const { return locked_; }
  void Release() {
    if (file_ == INVALID_HANDLE_VALUE) return;
    CloseHandle(file_);  // releases the lock
    file_ = INVALID_HANDLE_VALUE;
    locked_ = false;
  }

 private:
  HANDLE file_;
  bool locked_ = false;
};

// dbfcat.exe running in `folder`, its standard output and error in files there.
class Run {
 public:
  Run(const std::string& exe, const std::string& folder, DWORD flags) : folder_(folder) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    out_ = CreateFileA((folder + "\\..\\stdout").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    err_ = CreateFileA((folder + "\\..\\stderr").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_;
    startup.hStdError = err_;
    std::string command_line = "dbfcat";
    started_ = CreateProcessA(exe.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                              nullptr, folder.c_str(), &startup, &process_) != 0;
    if (started_) CloseHandle(process_.hThread);
  }
  ~Run() {
    if (started_) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 99);
      }
      CloseHandle(process_.hProcess);
    }
    CloseHandle(out_);
    CloseHandle(err_);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return process_.dwProcessId; }
  // True when the run has not ended within `ms`.
  bool StillRunningAfter(DWORD ms) const {
    return WaitForSingleObject(process_.hProcess, ms) == WAIT_TIMEOUT;
  }
  // The exit code once the run ended within `ms`, else -1.
  long ExitCodeWithin(DWORD ms) const {
    DWORD code = 0;
    if (WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.hProcess, &code)) {
      return -1;
    }
    return static_cast<long>(code);
  }
  std::string Err() const { return FileText(folder_ + "\\..\\stderr"); }

 private:
  std::string folder_;
  HANDLE out_;
  HANDLE err_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

// How long a waiting run is watched before the lock is released: the
// converter asks for the lock every 50 ms.
constexpr DWORD kWaitWatched = 1500;

// A sample folder whose WARABASE.DAT this program holds locked.
class LockedFolder {
 public:
  LockedFolder(const std::string& here, const char* name, bool shared = false)
      : folder_(here + "\\" + name + "\\warajevo"),
        paths_before_(FileText(folder_ + "\\PATHS.INI")),
        lock_(Destination(), shared) {}

  const std::string& Folder() const { return folder_; }
  std::string Destination() const { return folder_ + "\\WARABASE.DAT"; }
  bool Held() const { return lock_.Held(); }
  void Release() { lock_.Release(); }
  // Neither output was written to.
  bool Unchanged() const {
    return FileText(Destination()).empty() && FileText(folder_ + "\\PATHS.INI") == paths_before_;
  }

 private:
  std::string folder_;
  std::string paths_before_;
  HeldLock lock_;
};

// What a run that waits for WARABASE.DAT says on standard error, once.
const char kWaiting[] = "Waiting for another run to finish with WARABASE.DAT (Ctrl-C to stop)\n";

// True once the run has said that it waits, within a time that covers a
// first start of wine's console for the terminal (several seconds when the
// prefix is new); false when it ended or never said so.
bool SaysItWaits(const Run& run) {
  constexpr DWORD kStep = 100;
  for (DWORD waited = 0; waited < 30000; waited += kStep) {
    if (run.Err() == kWaiting) return true;
    if (!run.StillRunningAfter(kStep)) return false;
  }
  return false;
}

// The run was started under the lock and waits, its outputs untouched, and
// has said why; else the case is reported failed.
bool Waits(const std::string& name, const LockedFolder& locked, const Run& run) {
  if (!locked.Held()) {
    Check(false, name, "the lock cannot be taken");
  } else if (!run.Started()) {
    Check(false, name, "dbfcat.exe cannot be started");
  } else if (!SaysItWaits(run) || !run.StillRunningAfter(kWaitWatched)) {
    Check(false, name, "the run did not wait: " + run.Err());
  } else if (!locked.Unchanged()) {
    Check(false, name, "a file was changed while the lock was held");
  } else if (run.Err() != kWaiting) {
    Check(false, name, "standard error does not say that the run waits: " + run.Err());
  } else {
    return true;
  }
  return false;
}

// A run's own lock must be exclusive: a shared one would be granted beside
// another shared one, and two runs would write WARABASE.DAT at once. So a
// run waits for a shared lock too.
void SecondRunWaitsForTheLock(const std::string& here, const char* folder, bool shared) {
  const std::string name = std::string("a run waits while another holds WARABASE.DAT") +
                           (shared ? " with a shared lock" : "") + ", then goes on";
  LockedFolder locked(here, folder, shared);
  Run run(here + "\\dbfcat.exe", locked.Folder(), 0);
  if (!Waits(name, locked, run)) return;
  locked.Release();
  const long code = run.ExitCodeWithin(30000);
  if (code != 0) return Check(false, name, "exit code " + std::to_string(code) + ": " + run.Err());
  Check(FileText(locked.Destination()) == FileText(here + "\\WARABASE.golden") &&
            run.Err() == kWaiting,
        name, "WARABASE.DAT is not that of the sample, or standard error holds: " + run.Err());
}

// This program's own end by Ctrl-C is not wanted: the event is sent to
// every process of the console, this one too.
BOOL WINAPI KeepThisProgram(DWORD event) {
  return event == CTRL_C_EVENT ? TRUE : FALSE;
}

void CtrlCEndsAWaitingRun(const std::string& here) {
  const std::string name = "Ctrl-C ends a run that waits for the lock, files as they were";
  SetConsoleCtrlHandler(KeepThisProgram, TRUE);
  LockedFolder locked(here, "ctrl-c");
  Run run(here + "\\dbfcat.exe", locked.Folder(), 0);
  if (!Waits(name, locked, run)) return;
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
    return Check(false, name, "the event cannot be sent: error " + std::to_string(GetLastError()));
  }
  const long code = run.ExitCodeWithin(10000);
  locked.Release();
  if (code != static_cast<long>(STATUS_CONTROL_C_EXIT)) {
    return Check(false, name, "exit code " + std::to_string(code) + ": " + run.Err());
  }
  Check(locked.Unchanged() && run.Err() == kWaiting, name,
        "a file was changed, or standard error holds: " + run.Err());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string here = DirectoryOfThisProgram();
  if (argc == 2 && std::string(argv[1]) == "ctrl-c") {
    wine_check::g_results = std::fopen((here + "\\ctrl-c-results.txt").c_str(), "w");
    if (wine_check::g_results == nullptr) return 2;
    CtrlCEndsAWaitingRun(here);
    std::fclose(wine_check::g_results);
  } else {
    SecondRunWaitsForTheLock(here, "wait", false);
    SecondRunWaitsForTheLock(here, "wait-shared", true);
    std::printf("%d passed, %d failed\n", wine_check::g_passed, wine_check::g_failed);
  }
  return wine_check::g_failed == 0 ? 0 : 1;
}
