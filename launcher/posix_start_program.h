// Starting the emulator on POSIX systems.
#pragma once

namespace vorlik {

// Splits `command` by the Windows command-line rules and starts the program
// it names, looked up on PATH, with those arguments: directly, never through
// a shell, and without waiting for it. 0 when the program was started, else
// the errno of the failure (ENOENT when it is not on PATH).
int StartProgramPosix(const char* command);

}  // namespace vorlik
