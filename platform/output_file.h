// Opening a run's outputs (the catalogue file and PATHS.INI) under the
// lock that keeps a second run on the same folder waiting until the first
// is done with them.
#pragma once

#include "platform/file_system.h"

namespace vorlik {

// Opens the output that the fixed name `name` means (matched as
// OpenFixedName matches it) in `mode` and locks it. A lock held by another
// run is waited for, after one line on standard error that says so and
// how to stop; a stop signal during the wait ends the run by that signal,
// the file closed and untouched. Returns the handle, with `locked` false
// where the file system has no locks; or -errno, the file closed.
int OpenOutput(const char* name, OpenMode mode, bool& locked);

}  // namespace vorlik
