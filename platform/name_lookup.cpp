#include "platform/name_lookup.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/file_system.h"

namespace vorlik {
namespace {

// The entry of `directory` that `name` means, or `name` when none does.
[[maybe_unused]] std::string MatchInDirectory(const std::string& directory,
                                              const std::string& name) {
  std::vector<std::string> entries;
  if (Files().ListDirectory(directory, entries) != 0) return name;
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

}  // namespace vorlik
