#include "platform/output_file.h"

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"

namespace vorlik {

int OpenOutput(const char* name, OpenMode mode, bool& locked) {
  // The name as opened, for the message; the lack of memory for it is the
  // open's, as that of the lookup is.
  std::string opened;
  const int handle = OpenFixedName(name, mode, &opened);
  if (handle < 0) return handle;
  int rc = Files().Lock(handle, false);
  if (rc == -EWOULDBLOCK) {
    // Without a word the run would look hung, its banner still unflushed.
    PrintErrorF("Waiting for another run to finish with %s (Ctrl-C to stop)\n", opened.c_str());
    rc = Files().Lock(handle, true);
  }
  if (rc < 0) {
    Files().Close(handle);
    EndIfStopRequested();
    return rc;
  }
  locked = rc != kLockUnavailable;
  return handle;
}

}  // namespace vorlik
