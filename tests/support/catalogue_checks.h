// What a converter run may leave in the user's files, however it ended:
// checks shared by the fault-injection tests and the fuzzers. Each returns
// an empty text when the files are as they may be, else what is wrong.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "catalog/game_dir_list.h"
#include "tests/support/memory_file_system.h"

namespace vorlik::testing {

enum class Converter { kDbfcat, kPrismcat };

// A file's bytes, or nothing when it does not exist.
using FileBytes = std::optional<std::string>;

// The bytes of the file `name` of an in-memory file system.
FileBytes FileIn(const MemoryFileSystem& fs, const std::string& name);

// The destination catalogue file holds what it held before and, after that,
// between `min_lines` and `max_lines` whole catalogue lines of the shape the
// converter writes (constant columns in their places, no NUL, CR LF at the
// end); a missing file may stay missing when no line was written.
std::string CheckDestination(Converter converter, const FileBytes& before, const FileBytes& after,
                             std::size_t min_lines, std::size_t max_lines);

// PATHS.INI: after a complete run, what it held before (a DOS end-of-file
// mark at its end cut off), a line break where its last line was open, and
// one GameDir line per entry of `dirs`, each entry distinct, upper-cased,
// without NUL and at most 67 characters; after a failed run, what it held
// before, byte for byte (a missing file may have been created empty).
std::string CheckPathsIni(const FileBytes& before, const FileBytes& after, bool complete,
                          const GameDirList& dirs);

}  // namespace vorlik::testing
