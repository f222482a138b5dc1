// Opening a ZX-Rainbow file under the path that the configuration gives.
#pragma once

namespace vorlik {

// Opens `path` read-only. ZX-Rainbow's configurations hold DOS paths: when
// nothing is found under the path as written, it is tried once more with
// "\" read as "/" and every component matched regardless of case. Returns
// the handle, or -errno of the last attempt.
int OpenTableFile(const char* path);

}  // namespace vorlik
