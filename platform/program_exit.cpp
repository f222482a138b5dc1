#include "platform/program_exit.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/console.h"
#include "platform/console_window.h"
#include "platform/file_system.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlik {

volatile std::sig_atomic_t g_stop_signal = 0;

namespace {

CloseAllFunction g_close_all = nullptr;
ExitFunction g_exit = nullptr;

#ifdef _WIN32

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      if (g_stop_signal == 0) g_stop_signal = SIGINT;
      return TRUE;
    case CTRL_BREAK_EVENT:
      if (g_stop_signal == 0) g_stop_signal = SIGBREAK;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process is ended as soon as this handler returns; waiting here
      // gives the run the time the system allows to finish its line and
      // end by itself, which ends this thread too.
      if (g_stop_signal == 0) g_stop_signal = SIGTERM;
      ::Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

#else

void OnStopSignal(int signal) {
  if (g_stop_signal == 0) g_stop_signal = signal;
}

void OpenMissingStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is taken, which is `fd` since the lower ones are open.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void DeferStopSignal(int signal) {
  struct sigaction action = {};
  // A signal ignored by whoever started the run (nohup, a background job)
  // stays ignored.
  if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
  action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or a lock wait that blocks is interrupted, so that
  // the run can end promptly.
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

#endif

// Restores the default action of `signal` and raises it; returns only where
// the default action does not end the process.
void RaiseWithDefaultAction(int signal) {
#ifdef _WIN32
  (void)signal;
  // What Windows reports for a console program ended by Ctrl-C.
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
#else
  ::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
#endif
}

// Every message is built in a fixed buffer: a failure is reported when the
// memory is exhausted too, so reporting it must not allocate. The programs'
// messages are a line each; a path in one comes from a file and is cut to
// what fits, never past the buffer.
constexpr std::size_t kMaxMessage = 512;

struct Message {
  char Text[kMaxMessage];
  std::size_t Length = 0;

  // Appends as much of `part` as leaves `keep` bytes free for what follows.
  void Append(std::string_view part, std::size_t keep = 0) {
    const std::size_t room = kMaxMessage - Length;
    const std::size_t usable = room > keep ? room - keep : 0;
    const std::size_t n = part.size() < usable ? part.size() : usable;
    std::memcpy(Text + Length, part.data(), n);
    Length += n;
  }
  std::string_view View() const { return std::string_view(Text, Length); }
};

// "<action>[ <path>]: <system's text>\n", the path cut first where the
// whole does not fit.
[[noreturn]] void FailSystemText(std::string_view action, const std::string_view* path,
                                 int negative_errno) {
  const std::string_view error = ErrorText(negative_errno);
  const std::size_t tail = 2 + error.size() + 1;
  Message message;
  message.Append(action, tail);
  if (path != nullptr) {
    message.Append(" ", tail);
    message.Append(*path, tail);
  }
  message.Append(": ");
  message.Append(error, 1);
  message.Append("\n");
  Fail(message.View());
}

}  // namespace

void StartProcess() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  ::_setmode(1, O_BINARY);
  ::_setmode(2, O_BINARY);
#else
  OpenMissingStandardDescriptors();
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) DeferStopSignal(signal);
#endif
}

void SetCloseAll(CloseAllFunction close_all) {
  g_close_all = close_all;
}

void SetExitFunction(ExitFunction exit_function) {
  g_exit = exit_function;
}

void EndProgram(int exit_code) {
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
  FlushOutput();
  // A stop that came while the last output was written (a console that a
  // pager holds) gave that write up: the run did not end as it would
  // have, and says so by the signal, never by exit code 0.
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
  WaitBeforeWindowCloses(exit_code);
  if (g_exit != nullptr) g_exit(exit_code);
  std::exit(exit_code);
}

void EndBySignal(int signal) {
  if (g_close_all != nullptr) g_close_all();
  FlushOutput();
  if (g_exit != nullptr) g_exit(128 + signal);
  RaiseWithDefaultAction(signal);
  std::_Exit(128 + signal);
}

void Fail(std::string_view message) {
  PrintError(message);
  if (g_close_all != nullptr) g_close_all();
  EndProgram(1);
}

void FailF(const char* format, ...) {
  Message message;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(message.Text, kMaxMessage, format, args);
  va_end(args);
  if (n > 0) {
    message.Length =
        static_cast<std::size_t>(n) < kMaxMessage ? static_cast<std::size_t>(n) : kMaxMessage - 1;
    // A message cut short still ends its line.
    if (static_cast<std::size_t>(n) >= kMaxMessage) message.Text[message.Length - 1] = '\n';
  }
  Fail(message.View());
}

void FailSystem(std::string_view action, int negative_errno) {
  FailSystemText(action, nullptr, negative_errno);
}

void FailFile(std::string_view action, std::string_view path, int negative_errno) {
  FailSystemText(action, &path, negative_errno);
}

void RunToEnd(void (*run)(), std::string_view program) {
  try {
    run();
  } catch (const std::bad_alloc&) {
    FailSystem(program, -ENOMEM);
  } catch (...) {
    Message message;
    message.Append(program, 32);
    message.Append(": Internal error\n");
    Fail(message.View());
  }
  // A run that returns ends as a program's main that returns does.
  EndProgram(0);
}

}  // namespace vorlik
