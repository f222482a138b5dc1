#include "platform/name_lookup.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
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
  // -ENOMEM where the lookup did not fit in memory: no name is had then, as
  // taking the name as written could create a second file beside the
  // user's. 0 else.
  int Error = 0;
};

// The entry of `directory` that `name` means, or `name` when none does or
// the directory cannot be listed.
[[maybe_unused]] Match MatchInDirectory(const std::string& directory, const std::string& name) {
  std::vector<std::string> entries;
  const int listed = Files().ListDirectory(directory, entries);
  if (listed == -ENOMEM) return {.Name = {}, .Error = listed};
  if (listed != 0) return {.Name = name, .ListingError = listed};
  const std::string* best = nullptr;
  for (const std::string& entry : entries) {
    if (entry == name) return {.Name = name};
    if (EqualsIgnoringAsciiCase(entry, name) && (best == nullptr || entry < *best)) best = &entry;
  }
  return {.Name = best != nullptr ? *best : name};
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
      if (match.Error != 0) return match;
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

// The lookup of a fixed name, or of a path component by component, with
// the standard strings' lack of memory as -ENOMEM in Error.
Match LookUp(std::string_view name, bool path) {
  Match match;
  const int error = NoMemoryAsErrno([&] {
    const std::string written(name);
    match = path ? MatchPath(written) : MatchFixedName(written);
  });
  if (error != 0) match.Error = error;
  return match;
}

}  // namespace

int ResolveFixedName(const std::string& name, std::string& resolved) {
  Match match = LookUp(name, false);
  if (match.Error == 0) resolved = std::move(match.Name);
  return match.Error;
}

int ResolvePathIgnoringCase(const std::string& path, std::string& resolved) {
  Match match = LookUp(path, true);
  if (match.Error == 0) resolved = std::move(match.Name);
  return match.Error;
}

int OpenFixedName(const char* name, OpenMode mode, std::string* opened) {
  Match match = LookUp(name, false);
  if (match.Error != 0) return match.Error;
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
}

int OpenPathIgnoringCase(const char* path, OpenMode mode) {
  std::string written;
  if (const int error = NoMemoryAsErrno([&] { written = path; }); error != 0) return error;
  const int handle = Files().Open(written, mode);
  if (handle != -ENOENT && handle != -ENOTDIR) return handle;
  const Match match = LookUp(written, true);
  if (match.Error != 0) return match.Error;
  const int resolved =
      Files().Open(match.Name, match.ListingError == 0 ? mode : WithoutCreation(mode));
  if (match.ListingError != 0 && (resolved == -ENOENT || resolved == -ENOTDIR)) {
    return match.ListingError;
  }
  return resolved;
}

}  // namespace vorlik
