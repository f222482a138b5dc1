#include "platform/process.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vorlik {

volatile std::sig_atomic_t g_stop_signal = 0;

namespace {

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

}  // namespace vorlik
