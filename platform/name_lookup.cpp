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

// The entry of `directory` that `name` means, or `name` when none does or
// the directory cannot be listed. A listing that does not fit in memory
// throws std::bad_alloc as the allocations here do: taking the name as
// written then could create a second file beside the user's.
[[maybe_unused]] std::string MatchInDirectory(const std::string& directory,
                                              const std::string& name) {
  std::vector<std::string> entries;
  const int listed = Files().ListDirectory(directory, entries);
  if (listed == -ENOMEM) throw std::bad_alloc();
  if (listed != 0) return name;
  const std::string* best = nullptr;
  for (const std::string& entry : entries) {
    if (entry == name) return name;
    if (EqualsIgnoringAsciiCase(entry, name) && (best == nullptr || entry < *best)) best = &entry;
  }
  return best != nullptr ? *best : name;
}

}  // namespace

#ifdef _WIN32

std::string ResolveFixedName(const std::string& name) {
  return name;
}
std::string ResolvePathIgnoringCase(const std::string& path) {
  return path;
}

#else

std::string ResolveFixedName(const std::string& name) {
  return MatchInDirectory(".", name);
}

std::string ResolvePathIgnoringCase(const std::string& path) {
  std::string unified = path;
  std::replace(unified.begin(), unified.end(), '\\', '/');
  std::string resolved;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = unified.find('/', start);
    std::string component =
        unified.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (component.empty() || component == "." || component == "..") {
      resolved += component;
    } else {
      std::string parent = resolved.empty() ? "." : resolved;
      resolved += MatchInDirectory(parent, component);
    }
    if (slash == std::string::npos) break;
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

#endif

int OpenFixedName(const char* name, OpenMode mode, std::string* opened) {
  try {
    std::string path = ResolveFixedName(name);
    const int handle = Files().Open(path, mode);
    if (handle >= 0 && opened != nullptr) *opened = std::move(path);
    return handle;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

int OpenPathIgnoringCase(const char* path, OpenMode mode) {
  try {
    const int handle = Files().Open(path, mode);
    if (handle != -ENOENT && handle != -ENOTDIR) return handle;
    return Files().Open(ResolvePathIgnoringCase(path), mode);
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

}  // namespace vorlik
