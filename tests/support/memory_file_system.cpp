/*
 * Resolves each path to a normalized key that the maps share, and serves opens, reads, writes,
 * locks and listings from those maps. Open turns a key into a numbered handle; the handle calls
 * look it up with Find and reach the bytes in Files through the path stored in it. Handles hold no
 * content, so two of them on one file see each other's writes while each keeps its own position.
 * Failures come back as negative errno values, apart from kLockUnavailable.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/program_exit.h"

namespace vorlik::testing {
namespace {

constexpr const char* kCurrentDirectory = ".";

// The parent of a normalized path ("." for a name of the current directory).
std::string Parent(const std::string& normal) {
  const std::size_t slash = normal.rfind('/');
  return slash == std::string::npos ? kCurrentDirectory : normal.substr(0, slash);
}

}  // namespace

// Works through the parts between slashes with `parts` as a stack: "A/./B//../C" pushes A and B,
// pops B at "..", pushes C and gives "A/C". Empty parts are dropped, so "/A" is the same name as
// "A".
std::string MemoryFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") {
      // There is nothing left to pop, so the path climbs above the starting directory; callers
      // turn the "" into -ENOENT.
      if (parts.empty()) return "";
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // "A/.." names the starting directory and gives ".", while an empty path names nothing and stays
  // "".
  if (parts.empty()) return path.empty() ? "" : kCurrentDirectory;
  std::string normal = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) normal += "/" + parts[i];
  return normal;
}

std::string MemoryFileSystem::HandlePath(int handle) const {
  auto it = handles_.find(handle);
  return it == handles_.end() ? "" : it->second.Path;
}

bool MemoryFileSystem::IsDirectory(const std::string& normal) const {
  if (normal == kCurrentDirectory || Directories.count(normal) != 0) return true;
  // A parent of a file or of a directory is a directory too.
  const std::string prefix = normal + "/";
  auto under = [&](const std::string& name) { return name.compare(0, prefix.size(), prefix) == 0; };
  // The map is sorted, so if some name starts with the prefix, the first name not below the prefix
  // does too; one look is enough.
  auto file = Files.lower_bound(prefix);
  if (file != Files.end() && under(file->first)) return true;
  auto dir = Directories.lower_bound(prefix);
  return dir != Directories.end() && under(*dir);
}

int MemoryFileSystem::CheckParents(const std::string& normal) const {
  std::size_t slash = normal.find('/');
  while (slash != std::string::npos) {
    // Goes from the outermost parent inwards: for "A/B/C" it checks "A", then "A/B", and leaves
    // the last component to the caller.
    const std::string parent = normal.substr(0, slash);
    if (Files.count(parent) != 0) return -ENOTDIR;
    if (!IsDirectory(parent)) return -ENOENT;
    slash = normal.find('/', slash + 1);
  }
  return 0;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Find(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

std::string MemoryFileSystem::Resolve(const std::string& path) const {
  // An empty path must not be joined to current_, or it would name the current directory instead
  // of failing.
  if (current_ == kCurrentDirectory || path.empty()) return Normalize(path);
  return Normalize(current_ + "/" + path);
}

int MemoryFileSystem::ChangeDirectory(const std::string& path) {
  const std::string normal = Resolve(path);
  if (normal.empty()) return -ENOENT;
  if (int rc = CheckParents(normal); rc != 0) return rc;
  if (Files.count(normal) != 0) return -ENOTDIR;
  if (!IsDirectory(normal)) return -ENOENT;
  current_ = normal;
  return 0;
}

int MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
  const std::string normal = Resolve(path);
  if (normal.empty()) return -ENOENT;
  if (int rc = CheckParents(normal); rc != 0) return rc;
  OpenFile file;
  file.Path = normal;
  file.Writable = WritesFile(mode);
  file.Append = AppendsToFile(mode);
  if (Files.count(normal) == 0) {
    // Checked before creating, so that a creating mode does not put a file under the name of a
    // directory.
    if (IsDirectory(normal)) {
      if (file.Writable) return -EISDIR;
      file.Directory = true;
    } else if (CreatesFile(mode)) {
      Files[normal];
    } else {
      return -ENOENT;
    }
  }
  // Takes the lowest free number, as POSIX does, so the number of a closed handle is used again; 0
  // to 2 are left to the console.
  int handle = 3;
  while (handles_.count(handle) != 0) ++handle;
  handles_[handle] = file;
  return handle;
}

long MemoryFileSystem::Read(int handle, void* buffer, std::size_t count) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  if (file->Directory) return -EISDIR;
  const std::string& bytes = Files[file->Path];
  const auto size = static_cast<std::int64_t>(bytes.size());
  // A seek may have put the position beyond the end; that reads as end of file and keeps the
  // subtraction below from going negative.
  if (file->Position >= size) return 0;
  std::size_t n = std::min(count, static_cast<std::size_t>(size - file->Position));
  if (MaxReadSize > 0) n = std::min(n, MaxReadSize);
  if (n > 0) std::memcpy(buffer, bytes.data() + file->Position, n);
  file->Position += static_cast<std::int64_t>(n);
  return static_cast<long>(n);
}

long MemoryFileSystem::Write(int handle, const void* buffer, std::size_t count) {
  const char* bytes = static_cast<const char*>(buffer);
  if (handle == kStdoutHandle || handle == kStderrHandle) {
    (handle == kStdoutHandle ? Out : Err).append(bytes, count);
    return static_cast<long>(count);
  }
  OpenFile* file = Find(handle);
  if (file == nullptr || !file->Writable) return -EBADF;
  std::string& content = Files[file->Path];
  // Every write of a handle opened for appending goes to the end.
  if (file->Append) file->Position = static_cast<std::int64_t>(content.size());
  std::size_t n = count;
  if (FileSizeLimit >= 0) {
    // With a limit of 100 and the position at 90, a write of 20 bytes stores 10 and returns 10;
    // the next one, at 100, gets -EFBIG.
    if (file->Position >= FileSizeLimit) return count == 0 ? 0 : -EFBIG;
    n = std::min(n, static_cast<std::size_t>(FileSizeLimit - file->Position));
  }
  const auto at = static_cast<std::size_t>(file->Position);
  // A position past the end leaves a gap that is filled with zeros: 3 bytes of content and 2
  // written at 5 make 7 bytes, of which those at 3 and 4 are zero.
  if (content.size() < at + n) content.resize(at + n, '\0');
  content.replace(at, n, bytes, n);
  file->Position += static_cast<std::int64_t>(n);
  return static_cast<long>(n);
}

std::int64_t MemoryFileSystem::SeekSet(int handle, std::int64_t offset) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  if (offset < 0) return -EINVAL;
  file->Position = offset;
  return offset;
}

std::int64_t MemoryFileSystem::Size(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  return file->Directory ? 4096 : static_cast<std::int64_t>(Files[file->Path].size());
}

int MemoryFileSystem::Truncate(int handle, std::int64_t size) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  if (!file->Writable || size < 0) return -EINVAL;
  if (FileSizeLimit >= 0 && size > FileSizeLimit) return -EFBIG;
  // Growing adds zero bytes. The positions of open handles stay where they are, so a later write
  // may begin past the new end.
  Files[file->Path].resize(static_cast<std::size_t>(size), '\0');
  return 0;
}

int MemoryFileSystem::Close(int handle) {
  // The path is needed to find the lock, so this comes before the handle is erased. The count
  // check keeps operator[] from adding an entry for an unknown handle, and a lock that another
  // handle holds on the same file stays in place.
  auto lock = handles_.count(handle) != 0 ? locks_.find(handles_[handle].Path) : locks_.end();
  if (lock != locks_.end() && lock->second == handle) locks_.erase(lock);
  return handles_.erase(handle) == 1 ? 0 : -EBADF;
}

int MemoryFileSystem::Lock(int handle, bool wait) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  if (NoLocks) return kLockUnavailable;
  auto held = locks_.find(file->Path);
  if (held != locks_.end()) {
    if (held->second == handle) return 0;
    // Another handle of this same run: a wait would never end.
    return wait ? -EDEADLK : -EWOULDBLOCK;
  }
  if (LockedElsewhere.count(file->Path) != 0) {
    if (!wait) return -EWOULDBLOCK;
    const std::string path = file->Path;
    if (WhileWaiting) WhileWaiting(path);
    // Looked at after WhileWaiting, which is where a test can let the signal arrive. The file then
    // stays in LockedElsewhere, as the other run still holds it.
    if (g_stop_signal != 0) return -EINTR;
    LockedElsewhere.erase(path);
  }
  locks_[file->Path] = handle;
  return 0;
}

int MemoryFileSystem::Flush(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  if (file->Directory || NotRegular.count(file->Path) != 0) return -EINVAL;
  // This is a copy, so writes after the flush do not show in it until the next one.
  Flushed[file->Path] = Files[file->Path];
  return 0;
}

int MemoryFileSystem::IsRegularFile(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return -EBADF;
  return file->Directory || NotRegular.count(file->Path) != 0 ? 0 : 1;
}

int MemoryFileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  const std::string normal = Resolve(path);
  if (normal.empty()) return -ENOENT;
  if (Files.count(normal) != 0) return -ENOTDIR;
  if (int rc = CheckParents(normal); rc != 0) return rc;
  if (!IsDirectory(normal)) return -ENOENT;
  // The set lists a subdirectory once however many names lie below it, and puts the entries in
  // sorted order.
  std::set<std::string> entries;
  auto add = [&](const std::string& name) {
    if (Parent(name) == normal) {
      entries.insert(normal == kCurrentDirectory ? name : name.substr(normal.size() + 1));
      return;
    }
    // A deeper name: its component right below `normal` is a directory.
    const std::string prefix = normal == kCurrentDirectory ? "" : normal + "/";
    // Names outside `normal` stop here, its own name too, since that lacks the final slash. For
    // "A/B/C", listing "A" adds "B" and listing "." adds "A".
    if (name.compare(0, prefix.size(), prefix) != 0) return;
    const std::string rest = name.substr(prefix.size());
    entries.insert(rest.substr(0, rest.find('/')));
  };
  for (const auto& [name, bytes] : Files) add(name);
  for (const std::string& name : Directories) add(name);
  names.assign(entries.begin(), entries.end());
  return 0;
}

}  // namespace vorlik::testing
