// Z80START on Windows: a GUI program that shows nothing of its own. It takes
// the whole process command line (the tail that WinMain is handed is not
// used, the cutting is our own) and starts z80.exe maximised.
#include <windows.h>

#include "launcher/z80_start.h"

namespace {

int StartProgramWindows(const char* command) {
  // WinExec reports failure with a value of 31 or less: the Windows error
  // code, or 0 when the system lacks the memory or resources.
  const UINT result = WinExec(command, SW_SHOWMAXIMIZED);
  if (result > 31) return 0;
  return result == 0 ? ERROR_NOT_ENOUGH_MEMORY : static_cast<int>(result);
}

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*tail*/,
                   int /*show_mode*/) {
  return vorlik::RunZ80Start(GetCommandLineA(), StartProgramWindows);
}
