#include "platform/run_folder.h"

#include <cerrno>

#include "platform/file_system.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

bool IsSeparator(char c, PathRules rules) {
  return c == '/' || (rules == PathRules::kWindows && c == '\\');
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the Windows root that `path` begins with: 2 for "D:", 0 for
// none. A \\server\share prefix is measured to the separator after the share
// name (or the end).
std::size_t WindowsPrefix(std::string_view path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') return 2;
  if (path.size() >= 2 && IsSeparator(path[0], PathRules::kWindows) &&
      IsSeparator(path[1], PathRules::kWindows)) {
    std::size_t i = 2;
    for (int part = 0; part < 2; ++part) {
      while (i < path.size() && !IsSeparator(path[i], PathRules::kWindows)) ++i;
      if (part == 0 && i < path.size()) ++i;
    }
    return i;
  }
  return 0;
}

}  // namespace

std::string_view FolderOfPath(std::string_view path, PathRules rules) {
  const std::size_t prefix = rules == PathRules::kWindows ? WindowsPrefix(path) : 0;
  std::size_t last = std::string_view::npos;
  for (std::size_t i = prefix; i < path.size(); ++i) {
    if (IsSeparator(path[i], rules)) last = i;
  }
  if (last == std::string_view::npos) {
    // "D:NAME" is NAME in the current folder of drive D, and the UNC root
    // names a share, not a file in it.
    return prefix > 0 ? path.substr(0, prefix) : std::string_view(".");
  }
  // Separators run together count as one ("a//b" is in "a").
  std::size_t end = last;
  while (end > prefix && IsSeparator(path[end - 1], rules)) --end;
  // Up to the root: the root with its separator, since "D:" alone would be
  // the drive's current folder and "" no folder at all.
  if (end == prefix) return path.substr(0, prefix + 1);
  return path.substr(0, end);
}

void EnterRunFolder(std::string path, std::string_view shown) {
  int rc = Files().ChangeDirectory(path);
  if (rc == -ENOTDIR) {
    // The folder is the start of the path, or "." for a bare name, so it
    // takes the path's place without an allocation: nothing on the way
    // into the folder runs out of memory.
    const std::string_view folder = FolderOfPath(path, kNativePathRules);
    if (folder.data() == path.data()) {
      path.resize(folder.size());
    } else {
      path = folder;
    }
    rc = Files().ChangeDirectory(path);
  }
  if (rc != 0) FailFile("Open folder", shown, rc);
}

}  // namespace vorlik
