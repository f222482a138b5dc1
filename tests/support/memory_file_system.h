// A whole file system in memory: files as byte strings under their paths,
// directories, open handles with their positions, append mode, truncation,
// directory listings and the console captured in two buffers.
//
// It behaves as the real one does where the converters can tell: a
// directory opens read-only and fails at its first read, a missing parent
// fails with ENOENT and a file used as a parent with ENOTDIR, writes to a
// handle opened for appending go to the end of the file, others to its position. A file-size limit
// acts as RLIMIT_FSIZE does with SIGXFSZ ignored: a write stores what fits
// below the limit and a write at the limit fails with EFBIG. Reads can be
// cut to a few bytes each, as a slow device or a pipe would deliver them.
// Locks are held by handles until their close; flushes are recorded, so
// that a test can tell what a power failure would have left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorlik::testing {

class MemoryFileSystem final : public FileSystem {
 public:
  // Paths are kept with "/" separators, relative to the directory the run
  // started in, without "." components: "PATHS.INI", "RBDATA/MAIN.DAT".
  std::map<std::string, std::string> Files;
  // Directories besides the current one; parents of files count as well.
  std::set<std::string> Directories;
  // What the program wrote to standard output and standard error.
  std::string Out;
  std::string Err;
  // The largest size a write may make a file grow to; negative = none.
  std::int64_t FileSizeLimit = -1;
  // The most bytes one read delivers; 0 = as many as asked for.
  std::size_t MaxReadSize = 0;
  // The console is a terminal.
  bool Terminal = false;
  // Names in Files that stand for files that are not regular ones (a
  // device, a FIFO): they read and write as their bytes say, but are no
  // regular files, and a flush of them fails with EINVAL as fsync's does.
  std::set<std::string> NotRegular;
  // Each file's bytes as its last flush left them: what a power failure
  // would leave of it. Files never flushed are not in it.
  std::map<std::string, std::string> Flushed;
  // The file system has no locks (as a network one without its lock
  // service): every Lock gives kLockUnavailable.
  bool NoLocks = false;
  // Files whose lock another run holds. A Lock that waits for one calls
  // WhileWaiting with its path (what happens while the run waits), then
  // gives -EINTR if a stop signal has arrived meanwhile; else the other run
  // has ended, and the lock is taken.
  std::set<std::string> LockedElsewhere;
  std::function<void(const std::string&)> WhileWaiting;

  // Handles that were opened and not closed again.
  std::size_t OpenHandleCount() const { return handles_.size(); }
  // The path a handle was opened with ("" for unknown handles).
  std::string HandlePath(int handle) const;

  int Open(const std::string& path, OpenMode mode) override;
  long Read(int handle, void* buffer, std::size_t count) override;
  long Write(int handle, const void* buffer, std::size_t count) override;
  std::int64_t SeekSet(int handle, std::int64_t offset) override;
  std::int64_t Size(int handle) override;
  int Truncate(int handle, std::int64_t size) override;
  int Close(int handle) override;
  int Lock(int handle, bool wait) override;
  int Flush(int handle) override;
  int IsRegularFile(int handle) override;
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
  bool IsTerminal(int handle) override { return Terminal && handle <= kStderrHandle; }
  // Enters a directory of the maps; the names opened or listed after it are
  // found below it.
  int ChangeDirectory(const std::string& path) override;

  // The directory entered last, in the form the maps use ("." at the start).
  const std::string& CurrentDirectory() const { return current_; }

  // `path` in the form the maps use, or "" when it leaves the current
  // directory or names nothing.
  static std::string Normalize(const std::string& path);

 private:
  struct OpenFile {
    std::string Path;
    bool Directory = false;
    bool Writable = false;
    bool Append = false;
    std::int64_t Position = 0;
  };

  bool IsDirectory(const std::string& normal) const;
  // 0 when every parent of `normal` is a directory, else -ENOENT or -ENOTDIR.
  int CheckParents(const std::string& normal) const;
  OpenFile* Find(int handle);
  // `path` as the maps name it, seen from the current directory.
  std::string Resolve(const std::string& path) const;

  std::map<int, OpenFile> handles_;
  std::string current_ = ".";
  // The handle that holds each locked file's lock.
  std::map<std::string, int> locks_;
};

}  // namespace vorlik::testing
