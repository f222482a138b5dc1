// One run of Z80START, free of any platform: cut the tail from our own
// command line, build the emulator's command and hand it to the starter.
#pragma once

#include <string_view>

namespace vorlik {

// Starts a program from `command` (a zero-terminated command line) without
// waiting for it; 0 when the program was started, else the system's error
// (an errno value on POSIX, a Windows error code on Windows).
using StartProgramFunction = int (*)(const char* command);

// The whole run; the result is the exit code: 0 when z80.exe was started,
// 1 when the tail is too long for the command buffer (nothing is started
// then) or when the starter could not start it.
int RunZ80Start(std::string_view own_command_line, StartProgramFunction start_program);

}  // namespace vorlik
