// The process a converter runs in: its standard descriptors, the signals
// that stop it, and the binary console.
//
// A stop signal (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT; on Windows the console's
// Ctrl-C, Ctrl-Break and close) is not acted on where it arrives: it is
// noted, and the run ends for it where no line of the user's files is half
// written: at a line boundary, or when a blocking read, lock wait or write
// to a pipe or FIFO is interrupted. The run then ends as the signal would
// have ended it, so that
// the shell sees the signal (exit status 128 + its number) and a script loop
// stops.
#pragma once

#include <csignal>

#include "platform/program_exit.h"

namespace vorlik {

// Called once at program start: every one of descriptors 0, 1 and 2 that
// is not open is opened on the null device, so that no file the run opens
// can take a console's number; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe is a console that cannot be written and a file-size limit is
// a write failing with EFBIG; the stop signals are deferred; the console is
// put into binary mode.
void StartProcess();

// The stop signal that arrived, 0 while none did.
extern volatile std::sig_atomic_t g_stop_signal;

// Ends the run for a stop signal that arrived, if one did. Checked where a
// whole line or the whole PATHS.INI update has been written: a volatile
// load, no system call.
inline void EndIfStopRequested() {
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
}

// Restores the default action of `signal` and raises it; returns only where
// the default action does not end the process.
void RaiseWithDefaultAction(int signal);

}  // namespace vorlik
