/*
 * Opens a file by its exact path, then by a case-insensitive match only after -ENOENT or -ENOTDIR;
 * other errors return at once.
 */
#include "rainbow/table_file.h"

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "platform/name_lookup.h"

namespace vorlik {

int OpenTableFile(const char* path) {
  int handle = Files().Open(path, OpenMode::kReadOnly);
  if (handle != -ENOENT && handle != -ENOTDIR) return handle;
  return Files().Open(ResolvePathIgnoringCase(path), OpenMode::kReadOnly);
}

}  // namespace vorlik
