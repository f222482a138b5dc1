// Finding files on a file system that distinguishes the case of letters.
//
// The catalogues come from DOS, where file names are matched regardless of
// case. On such file systems a name is matched exactly first, then ignoring
// the case of ASCII letters; among several such matches the first in byte
// order wins. Where nothing matches, the name stays as written. On Windows,
// whose file systems match regardless of case themselves, names are used as
// they stand.
#pragma once

#include <string>

namespace vorlik {

// The entry of the current directory that the fixed file name `name` means.
std::string ResolveFixedName(const std::string& name);

// `path` with "\" read as "/" and every component resolved like a fixed
// name within its parent directory; ".", ".." and empty components stay.
std::string ResolvePathIgnoringCase(const std::string& path);

}  // namespace vorlik
