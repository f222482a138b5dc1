// The process a converter runs in, from its start to its end.
//
// At the start the standard descriptors are made safe, the signals that
// stop the run are deferred and the console is put into binary mode.
//
// Every failure ends the run through Fail(): the message is reported, the
// program's CloseAll closes its files, standard output is flushed and the
// process ends with exit code 1. Reporting a failure allocates nothing, so
// that a lack of memory is reported like any other failure.
//
// A stop signal (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT; on Windows the console's
// Ctrl-C, Ctrl-Break and close) is not acted on where it arrives: it is
// noted, and the run ends for it where no line of the user's files is half
// written: at a line boundary, or when a blocking read, lock wait or write
// to a pipe or FIFO is interrupted. The run then ends as the signal would
// have ended it, so that the shell sees the signal (exit status 128 + its
// number) and a script loop stops.
//
// The way the process ends is replaceable, so that a fuzzer or an
// in-process test can catch the end instead of dying.
#pragma once

#include <csignal>
#include <string_view>

namespace vorlik {

// Called once at program start: every one of descriptors 0, 1 and 2 that
// is not open is opened on the null device, so that no file the run opens
// can take a console's number; SIGPIPE and SIGXFSZ are ignored, so that a
// closed pipe is a console that cannot be written and a file-size limit is
// a write failing with EFBIG; the stop signals are deferred; the console is
// put into binary mode.
void StartProcess();

using CloseAllFunction = void (*)();
using ExitFunction = void (*)(int exit_code);

// The converter's CloseAll, called on every failure.
void SetCloseAll(CloseAllFunction close_all);
// What ends the process; std::exit unless replaced. It must not return.
void SetExitFunction(ExitFunction exit_function);

// The stop signal that arrived, 0 while none did.
extern volatile std::sig_atomic_t g_stop_signal;

// Ends the run for the stop signal `signal`: the program's CloseAll closes
// its files, standard output is flushed and the signal is raised again with
// its default action. A replaced end of the process gets 128 + `signal`.
[[noreturn]] void EndBySignal(int signal);

// Ends the run for a stop signal that arrived, if one did. Checked where a
// whole line or the whole PATHS.INI update has been written: a volatile
// load, no system call.
inline void EndIfStopRequested() {
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
}

// Flushes standard output and ends the process with `exit_code`; a stop
// signal that arrived meanwhile ends it by that signal instead.
[[noreturn]] void EndProgram(int exit_code);

// Reports `message` on standard error, closes every file, ends with exit code 1.
[[noreturn]] void Fail(std::string_view message);
// A content failure in the program's own words, printf-style.
[[noreturn]] void FailF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The system-failure form: "<action>: <system's text>\n".
[[noreturn]] void FailSystem(std::string_view action, int negative_errno);
// The form that names the file: "<action> <path>: <system's text>\n".
[[noreturn]] void FailFile(std::string_view action, std::string_view path, int negative_errno);

// A converter's run from its entry. Every failure of the run, a lack of
// memory included, is reported where it happens; an exception that escapes
// all the same ends the run as a failure, never in std::terminate:
// "<program>: Cannot allocate memory\n" (the system's text for ENOMEM) for
// a std::bad_alloc or "<program>: Internal error\n" for any other,
// CloseAll, exit code 1. For the entries, where the end of the process is
// not an exception itself.
[[noreturn]] void RunToEnd(void (*run)(), std::string_view program);

}  // namespace vorlik
