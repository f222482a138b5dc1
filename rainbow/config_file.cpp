/*
 * Tries two file names in turn and gathers the opened file block by block into a growing string.
 */
#include "rainbow/config_file.h"

#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"

namespace vorlik {

std::string ReadConfigFile() {
  int handle = Files().Open(ResolveFixedName("RAINBOW.CFG"), OpenMode::kReadOnly);
  if (handle < 0) handle = Files().Open(ResolveFixedName("SPECPIC.CFG"), OpenMode::kReadOnly);
  if (handle < 0) FailSystem("Open ZX-Rainbow configuration file", handle);

  // A read error is taken as the end of the file.
  std::string bytes;
  char block[4096];
  for (;;) {
    long n = Files().Read(handle, block, sizeof block);
    if (n <= 0) break;
    // Only the n bytes delivered count: after a short read the rest of the block is stale.
    bytes.append(block, static_cast<std::size_t>(n));
  }
  Files().Close(handle);
  return bytes;
}

}  // namespace vorlik
