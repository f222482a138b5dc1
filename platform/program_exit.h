// How a converter ends.
//
// Every failure ends the run through Fail(): the message is reported, the
// program's CloseAll closes its files, standard output is flushed and the
// process ends with exit code 1. The way the process ends is replaceable, so
// that a fuzzer or an in-process test can catch the end instead of dying.
// Reporting a failure allocates nothing, so that a lack of memory is
// reported like any other failure.
#pragma once

#include <string_view>

namespace vorlik {

using CloseAllFunction = void (*)();
using ExitFunction = void (*)(int exit_code);

// The converter's CloseAll, called on every failure.
void SetCloseAll(CloseAllFunction close_all);
// What ends the process; std::exit unless replaced. It must not return.
void SetExitFunction(ExitFunction exit_function);

// Flushes standard output and ends the process with `exit_code`; a stop
// signal that arrived meanwhile ends it by that signal instead.
[[noreturn]] void EndProgram(int exit_code);

// Ends the run for the stop signal `signal`: the program's CloseAll closes
// its files, standard output is flushed and the signal is raised again with
// its default action. A replaced end of the process gets 128 + `signal`.
[[noreturn]] void EndBySignal(int signal);

// Reports `message` on standard error, closes every file, ends with exit code 1.
[[noreturn]] void Fail(std::string_view message);
// A content failure in the program's own words, printf-style.
[[noreturn]] void FailF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The system-failure form: "<action>: <system's text>\n".
[[noreturn]] void FailSystem(std::string_view action, int negative_errno);
// The form that names the file: "<action> <path>: <system's text>\n".
[[noreturn]] void FailFile(std::string_view action, std::string_view path, int negative_errno);

// A converter's run from its entry. Every allocation that the run makes is
// checked where it is made; an exception that escapes all the same (above
// all a std::bad_alloc) ends the run as a failure, never in std::terminate:
// "<program>: Cannot allocate memory\n" (the system's text for ENOMEM) or
// "<program>: Internal error\n" for any other, CloseAll, exit code 1. For
// the entries, where the end of the process is not an exception itself.
[[noreturn]] void RunToEnd(void (*run)(), std::string_view program);

}  // namespace vorlik
