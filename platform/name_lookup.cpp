#include "platform/name_lookup.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace vorlik {
namespace {

// A name as looked up in its directory.
struct Match {
  std::string Name;
  // The listing's error (-errno) where a directory on the way could not be
  // listed, so that the name stands as written without the lookup; 0 else.
  int ListingError = 0;
};

// The entry of `directory` that `name` means, or `name` when none does or
// the directory cannot be listed. A listing that does not fit in memory
// throws std::bad_alloc as the allocations here do: taking the name as
// written then could create a second file beside the user's.
[[maybe_unused]] Match MatchInDirectory(const std::string& directory, const std::string& name) {
  std::vector<std::string> entries;
  const int listed = Files().ListDirectory(directory, entries);
  if (listed == -ENOMEM) throw std::bad_alloc();
  if (listed != 0) return {name, listed};
  const std::string* best = nullptr;
  for (const std::string& entry : entries) {
    if (entry == name) return {name};
    if (EqualsIgnoringAsciiCase(entry, name) && (best == nullptr || entry < *best)) best = &entry;
  }
  return {best != nullptr ? *best : name};
}

#ifdef _WIN32

Match MatchFixedName(const std::string& name) {
  return {name};
}
Match MatchPath(const std::string& path) {
  return {path};
}

#else

Match MatchFixedName(const std::string& name) {
  return MatchInDirectory(".", name);
}

Match MatchPath(const std::string& path) {
  std::string unified = path;
  std::replace(unified.begin(), unified.end(), '\\', '/');
  Match resolved;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = unified.find('/', start);
    std::string component =
        unified.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (component.empty() || component == "." || component == "..") {
      resolved.Name += component;
    } else {
      const Match match = MatchInDirectory(resolved.Name.empty() ? "." : resolved.Name, component);
      resolved.Name += match.Name;
      if (resolved.ListingError == 0) resolved.ListingError = match.ListingError;
    }
    if (slash == std::string::npos) break;
    resolved.Name += '/';
    start = slash + 1;
  }
  return resolved;
}

#endif

}  // namespace

std::string ResolveFixedName(const std::string& name) {
  return MatchFixedName(name).Name;
}

std::string ResolvePathIgnoringCase(const std::string& path) {
  return MatchPath(path).Name;
}

int OpenFixedName(const char* name, OpenMode mode, std::string* opened) {
  try {
    Match match = MatchFixedName(name);
    int handle;
    if (match.ListingError == 0) {
      handle = Files().Open(match.Name, mode);
    } else {
      // The folder cannot be listed, so the user's file may be there under
      // another case of its name: the exact name is opened where it exists,
      // but never created beside it. Where it does not exist, the listing's
      // error tells the user why the file was not found.
      handle = Files().Open(match.Name, WithoutCreation(mode));
      if (handle == -ENOENT) return match.ListingError;
    }
    if (handle >= 0 && opened != nullptr) *opened = std::move(match.Name);
    return handle;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

int OpenPathIgnoringCase(const char* path, OpenMode mode) {
  try {
    const int handle = Files().Open(path, mode);
    if (handle != -ENOENT && handle != -ENOTDIR) return handle;
    const Match match = MatchPath(path);
    const int resolved =
        Files().Open(match.Name, match.ListingError == 0 ? mode : WithoutCreation(mode));
    if (match.ListingError != 0 && (resolved == -ENOENT || resolved == -ENOTDIR)) {
      return match.ListingError;
    }
    return resolved;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

}  // namespace vorlik
