// The console window that Windows opens for a converter started on its own,
// by a double-click in Explorer, a drop onto the program or `start`.
//
// Such a window closes the moment the program ends, before the count or the
// failure can be read. So when the converter is the only process on its
// console, the console's window is visible, and both standard input and
// standard output are that console, every end of the run (a failure, a
// refused argument and --help included; a stop signal not) prints "Press
// Enter to close this window." and waits for Enter; Ctrl-C or closing the
// window ends the wait at once, and the exit code stays the run's. Started
// from a console window, a script with redirected input or output, or a
// test, nothing of this happens; on other systems never.
#pragma once

namespace vorlik {

// What standard input or standard output is.
enum class StreamKind { kConsole, kFile, kPipe, kOtherDevice, kNone };

// What the decision is made on, as the system tells it at the start.
struct ConsoleFacts {
  unsigned ProcessesOnConsole = 0;  // 0: no console at all
  bool WindowVisible = false;
  StreamKind Input = StreamKind::kNone;
  StreamKind Output = StreamKind::kNone;
};

// True when the run is to wait for Enter before its window closes.
bool HoldsWindowAtEnd(const ConsoleFacts& facts);

// Called once at the start: asks the system for the facts and decides.
void HoldWindowWhenStartedAlone();

// Called at the end of the run, after standard output has been flushed:
// where the window is held, prompts and waits as described above.
void WaitBeforeWindowCloses(int exit_code);

}  // namespace vorlik
