/*
 * Starts a built program as a child process, collects its output and reports how it ended. The
 * ProgramProcess constructor forks and starts a collector thread, which drains both pipes into
 * result_ and enforces the timeout. Wait joins that thread before it reads result_ and reaps the
 * child. Until then the child's process id stays reserved, which Running and the kills rely on.
 * RunProgram is the constructor and Wait in one step.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/sample_catalogues.h"

namespace vorlik::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlik-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in the buffer itself, so `pattern` holds the
  // real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // Failures of the walk and of the removal land here and are ignored, since an exception leaving
  // a destructor would end the test process.
  std::error_code error;
  // Give back write permission that a test took away, so that removal works.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // The iterator opens this directory only at the next increment, so the new mode is in force by
    // then.
    if (it->is_directory()) ::chmod(it->path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, error);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  WriteFileBytes(*this / name, bytes);
}

std::string ScratchDir::Read(const std::string& name) const {
  return ReadFileBytes(*this / name);
}

bool ScratchDir::Exists(const std::string& name) const {
  return std::filesystem::exists(*this / name);
}

std::map<std::string, std::string> ScratchDir::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), path_).string()] =
        ReadFileBytes(entry.path().string());
  }
  return files;
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  // The helper's false becomes an exception, so that a test does not go on with empty bytes as if
  // they were the file's.
  if (!fixtures::ReadFileBytes(path, bytes)) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  if (!fixtures::WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

namespace {

// The program to run in place of `program`, from VORLIK_PROGRAM_MAP.
std::string MappedProgram(const std::string& program) {
  const char* map = std::getenv("VORLIK_PROGRAM_MAP");
  if (map == nullptr) return program;
  const std::string name = std::filesystem::path(program).filename().string();
  std::stringstream entries(map);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    // Splits at the first "=", so the path may contain others. An entry without one is skipped,
    // and the first entry that matches wins.
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && entry.substr(0, equals) == name) {
      return entry.substr(equals + 1);
    }
  }
  return program;
}

}  // namespace

ProgramProcess::ProgramProcess(const std::string& native_program, const std::string& directory,
                               const RunOptions& options)
    : options_(options) {
  const std::string program = MappedProgram(native_program);
  // The wrapper applies only when the map chose a different file; the native program is started
  // directly.
  const char* wrapper = program == native_program ? nullptr : std::getenv("VORLIK_PROGRAM_WRAPPER");
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps other programs started meanwhile from inheriting the write ends and
  // holding the pipes open. The copies that dup2 makes in the child do not carry the flag.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // Filled before the fork, because the child of a process with threads should not allocate before
  // its exec. The pointers refer to `program` and `options`, which outlive the exec.
  std::vector<char*> argv;
  if (wrapper != nullptr && *wrapper != '\0') argv.push_back(const_cast<char*>(wrapper));
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : options.Arguments) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Parent and child both call setpgid, so the group exists whichever of them runs first; the
  // kills of -pid_ depend on it.
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A process group of its own, so that a timeout ends whatever it started.
    ::setpgid(0, 0);
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, 0);
    // If descriptor 0 was free, open returned it directly, and closing it would take the program's
    // input away again; only a number above 2 is a spare.
    if (null_fd > 2) ::close(null_fd);
    // The setup steps exit with codes of their own: 126 for the directory, 125 for the
    // capabilities, 127 for a failed exec. _exit leaves out the exit handlers and stdio buffers
    // copied from the test process.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::umask(static_cast<mode_t>(options.Umask));
    // Ignored signals and the signal mask survive an exec, so both are reset here; the signals to
    // be ignored are set after the loop, which would undo them.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    for (int signal : options.IgnoredSignals) ::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.FileSizeLimit > 0) {
      // The hard limit is set along with the soft one, so an unprivileged program cannot raise it
      // again.
      rlimit limit{static_cast<rlim_t>(options.FileSizeLimit),
                   static_cast<rlim_t>(options.FileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.KeepPermissions && ::geteuid() == 0) {
      // Dropped from the bounding set, the two are not given back at the exec.
      if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
          ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0) {
        ::_exit(125);
      }
    }
    // Comes after the redirections and undoes them. No writer is left on the pipes then, and
    // Collect meets end of file.
    if (options.CloseStandardDescriptors) {
      for (int fd = 0; fd <= 2; ++fd) ::close(fd);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The write ends are closed first, since the pipes would not reach end of file while this
  // process held them. Collect takes over the read ends and closes them.
  collector_ = std::thread([this, out = out_pipe[0], err = err_pipe[0]] { Collect(out, err); });
}

ProgramProcess::~ProgramProcess() {
  if (!waited_) {
    ::kill(-pid_, SIGKILL);
    // The collector must be joined even when nobody wants the result: destroying a joinable
    // std::thread ends the process.
    Wait();
  }
}

bool ProgramProcess::Running() const {
  siginfo_t info = {};
  // WNOWAIT: the program is only looked at, and reaped by Wait alone.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    return false;
  }
  // With WNOHANG, waitid also succeeds when the child has not ended, and then leaves si_pid at 0.
  return info.si_pid == 0;
}

bool ProgramProcess::WaitForEnd(double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Reaches the started process alone, not its group. It must come before Wait, after which the
// process id may belong to another process.
void ProgramProcess::Signal(int signal) const {
  ::kill(pid_, signal);
}

void ProgramProcess::Collect(int out_fd, int err_fd) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options_.TimeoutSeconds);
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result_.Stdout, &result_.Stderr};
  int open_count = 2;
  bool ended = false;
  while (open_count > 0) {
    // Once the program has ended, what it wrote is in the pipes already:
    // they are read empty and no longer waited on, since programs it started
    // (a wine server) may keep them open.
    if (!ended && !Running()) ended = true;
    if (!ended && std::chrono::steady_clock::now() > deadline) {
      // Only noted here; Wait raises the test failure after the join, when the captured output is
      // complete.
      timed_out_ = true;
      ::kill(-pid_, SIGKILL);
      ended = true;
    }
    // With no events asked for, the output stays in the pipe and the program blocks once it is
    // full; poll still reports a hang-up.
    fds[0].events = options_.HoldStdout && !ended ? 0 : POLLIN;
    // The 50 ms bound how late an end or the deadline is noticed. After the end, poll does not
    // wait.
    if (::poll(fds, 2, ended ? 0 : 50) < 0 && errno != EINTR) break;
    bool read_any = false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
        read_any = true;
      }
      const bool enough = i == 0 && options_.CloseStdoutAfter >= 0 &&
                          static_cast<long long>(sinks[i]->size()) >= options_.CloseStdoutAfter;
      if (n <= 0 || enough) {
        // One read can bring more than was asked for: with a limit of 10 and a first read of 4096
        // bytes, 10 are kept.
        if (enough) sinks[i]->resize(static_cast<std::size_t>(options_.CloseStdoutAfter));
        ::close(fds[i].fd);
        // poll passes over entries with a negative descriptor, and the loop at the end does not
        // close it twice.
        fds[i].fd = -1;
        --open_count;
      }
    }
    // A pipe may hold more than one buffer's worth, so reading goes on until a pass brings
    // nothing.
    if (ended && !read_any) break;
  }
  for (pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
}

RunResult ProgramProcess::Wait() {
  if (waited_) return result_;
  waited_ = true;
  // Joined before the waitpid, as the collector calls Running, which needs the child unreaped.
  collector_.join();
  int status = 0;
  ::waitpid(pid_, &status, 0);
  if (WIFSIGNALED(status)) {
    result_.Signal = WTERMSIG(status);
  } else {
    result_.ExitCode = WEXITSTATUS(status);
  }
  if (timed_out_) {
    ADD_FAILURE() << "the program did not end within " << options_.TimeoutSeconds
                  << " s and was killed\nstandard output:\n"
                  << result_.Stdout << "\nstandard error:\n"
                  << result_.Stderr;
  }
  return result_;
}

RunOptions HeldByStrace(const std::string& program, const std::string& call,
                        const std::string& injection, const std::string& file) {
  RunOptions options;
  // The trace goes to /dev/null to keep it out of the captured standard error. With call "rename"
  // and injection "delay_enter=500000:when=1" the last option reads
  // "inject=rename:delay_enter=500000:when=1". The program comes last, so a caller can append its
  // arguments.
  options.Arguments = {
      "-o", "/dev/null",     "-E", "ASAN_OPTIONS=detect_leaks=0",      "-P",   file,
      "-e", "trace=" + call, "-e", "inject=" + call + ":" + injection, program};
  return options;
}

// The program that `tracer` (strace) runs: its one child; 0 if none yet.
static pid_t TracedProgram(const ProgramProcess& tracer) {
  const std::string pid = std::to_string(tracer.Pid());
  const std::string children = ReadFileBytes("/proc/" + pid + "/task/" + pid + "/children");
  // The file lists process ids separated by spaces; atol takes the first and gives 0 for an empty
  // list.
  return static_cast<pid_t>(std::atol(children.c_str()));
}

pid_t SignalHeldProgram(const ProgramProcess& tracer, int signal) {
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const pid_t program = TracedProgram(tracer);
  // The check for a positive id matters: kill with process id 0 would signal the test's own
  // process group.
  return program > 0 && ::kill(program, signal) == 0 ? program : 0;
}

RunResult RunProgram(const std::string& program, const std::string& directory,
                     const RunOptions& options) {
  return ProgramProcess(program, directory, options).Wait();
}

}  // namespace vorlik::testing
