// Finding files on a file system that distinguishes the case of letters.
//
// The catalogues come from DOS, where file names are matched regardless of
// case. On such file systems a name is matched exactly first, then ignoring
// the case of ASCII letters; among several such matches the first in byte
// order wins. Where nothing matches, the name stays as written; where the
// directory cannot be listed (no read permission), the name as written is
// opened if it exists but never created, as the user's file may stand
// there in another case. On Windows,
// whose file systems match regardless of case themselves, names are used as
// they stand.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace vorlik {

// The entry of the current directory that the fixed file name `name` means,
// in `resolved`: 0, or -ENOMEM when the directory's names do not fit in
// memory.
int ResolveFixedName(const std::string& name, std::string& resolved);

// `path` with "\" read as "/" and every component resolved like a fixed
// name within its parent directory; ".", ".." and empty components stay.
// 0, or -ENOMEM as for ResolveFixedName.
int ResolvePathIgnoringCase(const std::string& path, std::string& resolved);

// The opens of the converters, which report a lack of memory as the
// failure of the open: a handle, or -errno, -ENOMEM when the lookup (or
// the path itself) does not fit in memory.
// The file that ResolveFixedName(name) names; its name as opened goes to
// `opened` when that is given and the open succeeds. Where the current
// directory cannot be listed, the name as written opened without creating
// it; the listing's error when no such file exists.
int OpenFixedName(const char* name, OpenMode mode, std::string* opened = nullptr);
// `path` as written, or where that names nothing (ENOENT, ENOTDIR), as
// ResolvePathIgnoringCase resolves it; the error of a listing on the way
// when the resolved path names nothing either.
int OpenPathIgnoringCase(const char* path, OpenMode mode);

}  // namespace vorlik
