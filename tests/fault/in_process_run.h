// Runs a converter in-process on a file system of the test's choice: the
// end of the program is caught instead of ending the process, and the
// program-wide state is reset before the run.
#pragma once

#include "platform/file_system.h"

namespace vorlik::testing {

// Resets the program's state, installs `fs`, runs `run` until it ends the
// program and returns the exit code it ended with; the real file system and
// the usual end of the program are in force again afterwards.
int RunInProcess(FileSystem& fs, void (*reset)(), void (*run)());

}  // namespace vorlik::testing
