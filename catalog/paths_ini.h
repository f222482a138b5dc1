// Appending the run's game directories to PATHS.INI.
#pragma once

#include <string>

#include "catalog/game_dir_list.h"

namespace vorlik {

// The bytes appended for `list` to a PATHS.INI whose last byte (after a DOS
// end-of-file mark is cut off) is `last_byte`, or -1 when the file is empty.
// A lack of memory throws std::bad_alloc, as in every std::string; the
// caller turns it into -ENOMEM where it calls (NoMemoryAsErrno).
std::string PathsIniText(const GameDirList& list, int last_byte);

// Appends one "GameDir" line per directory of `dirs` to PATHS.INI in the
// current directory (matched regardless of case, created when missing).
void WritePathsIni(const GameDirList& dirs);

}  // namespace vorlik
