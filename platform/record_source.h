// Opening the files that a converter reads its records from: the tables of
// the source catalogue.
//
// A record source must be a regular file. A device such as /dev/zero gives
// records without end, a FIFO or a socket may give them for as long as
// another program likes, and each record becomes a line on the user's
// disk; so any other kind of file is refused at its open, before anything
// can block on it. The size that the file has at its open bounds what the
// run reads from it, so that a table that grows while it is read (the
// run's own catalogue named as its source, say) ends where it ended when
// the run began.
#pragma once

#include <cerrno>
#include <cstdint>

namespace vorlik {

// The failure of the open of a record source that is not a regular file.
// The C runtime of Windows has no text for EOPNOTSUPP.
#ifdef _WIN32
inline constexpr int kNotARegularFile = -EINVAL;
#else
inline constexpr int kNotARegularFile = -EOPNOTSUPP;
#endif

// Opens the record source that the fixed name `name` means (matched as
// OpenFixedName matches it): a handle, and the file's size in `size`; or
// -errno with the file closed, kNotARegularFile for a file that is not a
// regular one.
int OpenRecordSource(const char* name, std::int64_t& size);
// The same for `path`, found as OpenPathIgnoringCase finds it.
int OpenRecordSourcePath(const char* path, std::int64_t& size);

}  // namespace vorlik
