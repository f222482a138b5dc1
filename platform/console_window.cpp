#include "platform/console_window.h"

#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vorlik {
namespace {

bool g_hold_window = false;

#ifdef _WIN32

// The exit code the run ends with once the wait is over, however it ends.
volatile LONG g_exit_code = 0;

StreamKind KindOf(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return StreamKind::kNone;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR: {
      // The NUL device is a character device too, but no console.
      DWORD mode = 0;
      return ::GetConsoleMode(handle, &mode) ? StreamKind::kConsole : StreamKind::kOtherDevice;
    }
    case FILE_TYPE_DISK:
      return StreamKind::kFile;
    case FILE_TYPE_PIPE:
      return StreamKind::kPipe;
    default:
      return StreamKind::kNone;
  }
}

// Ctrl-C, Ctrl-Break or the window's close button while the run waits for
// Enter: the run is over already, so the process ends at once, with the
// run's exit code.
BOOL WINAPI EndTheWait(DWORD /*event*/) {
  ::ExitProcess(static_cast<UINT>(g_exit_code));
  return TRUE;
}

#endif

}  // namespace

bool HoldsWindowAtEnd(const ConsoleFacts& facts) {
  return facts.ProcessesOnConsole == 1 && facts.WindowVisible &&
         facts.Input == StreamKind::kConsole && facts.Output == StreamKind::kConsole;
}

void HoldWindowWhenStartedAlone() {
#ifdef _WIN32
  ConsoleFacts facts;
  DWORD processes[2];
  facts.ProcessesOnConsole = ::GetConsoleProcessList(processes, 2);
  const HWND window = ::GetConsoleWindow();
  facts.WindowVisible = window != nullptr && ::IsWindowVisible(window);
  facts.Input = KindOf(STD_INPUT_HANDLE);
  facts.Output = KindOf(STD_OUTPUT_HANDLE);
  g_hold_window = HoldsWindowAtEnd(facts);
#endif
}

void WaitBeforeWindowCloses(int exit_code) {
  if (!g_hold_window) return;
  g_hold_window = false;
#ifdef _WIN32
  g_exit_code = exit_code;
  // Registered last, so called first, ahead of the handler that defers
  // stop signals for the run.
  ::SetConsoleCtrlHandler(EndTheWait, TRUE);
  Print("Press Enter to close this window.");
  FlushOutput();
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  ::FlushConsoleInputBuffer(input);
  // The console reads a line at a time: the read returns with Enter.
  char line[256];
  DWORD got = 0;
  while (::ReadConsoleA(input, line, sizeof line, &got, nullptr) && got > 0) {
    bool ended = false;
    for (DWORD i = 0; i < got; ++i) ended = ended || line[i] == '\r' || line[i] == '\n';
    if (ended) break;
  }
#else
  (void)exit_code;
#endif
}

}  // namespace vorlik
