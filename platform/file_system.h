// The one seam through which the converters touch files and the console.
//
// Every open, read, write, seek, truncation, lock, flush, close and
// directory listing goes through the FileSystem that is current, so that
// tests can make any single call fail and fuzzers can run a whole
// conversion in memory. Errors are returned as negative errno values, a
// lack of memory as -ENOMEM; ErrorText turns them into the system's
// wording.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace vorlik {

// Handles of the two console streams.
inline constexpr int kStdoutHandle = 1;
inline constexpr int kStderrHandle = 2;

// The writable modes are for the run's outputs. They never open a file
// through a symbolic link (the open fails with ELOOP; on Windows, where a
// junction counts as one too, with EACCES), so that a link shipped in a
// catalogue folder cannot make the run write into a file of the user's
// elsewhere. An output is locked by a call of its own (Lock), so that a
// second run on the same folder waits until the first is done.
enum class OpenMode {
  kReadOnly,           // existing file, read-only, binary
  kAppendCreate,       // read and write, every write at the end, created when missing
  kReadWriteCreate,    // read and write at the file's position, created when missing
  kAppendExisting,     // as kAppendCreate, but a missing file fails with ENOENT
  kReadWriteExisting,  // as kReadWriteCreate, but a missing file fails with ENOENT
  // As kReadOnly, but the open itself never waits: a FIFO without a writer
  // opens at once, so that the caller can look at what it opened
  // (IsRegularFile) before anything blocks on it.
  kRecordSource,
};

// The mode that opens as `mode` does but never creates the file.
constexpr OpenMode WithoutCreation(OpenMode mode) {
  if (mode == OpenMode::kAppendCreate) return OpenMode::kAppendExisting;
  if (mode == OpenMode::kReadWriteCreate) return OpenMode::kReadWriteExisting;
  return mode;
}
constexpr bool CreatesFile(OpenMode mode) {
  return mode == OpenMode::kAppendCreate || mode == OpenMode::kReadWriteCreate;
}
constexpr bool AppendsToFile(OpenMode mode) {
  return mode == OpenMode::kAppendCreate || mode == OpenMode::kAppendExisting;
}
constexpr bool WritesFile(OpenMode mode) {
  return mode != OpenMode::kReadOnly && mode != OpenMode::kRecordSource;
}

// What Lock gives where the file system has no locks (ENOLCK, EOPNOTSUPP,
// ENOSYS): the run goes on without.
inline constexpr int kLockUnavailable = 1;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A handle >= 0, or -errno.
  virtual int Open(const std::string& path, OpenMode mode) = 0;
  // Bytes delivered (0 at the end of the file), or -errno.
  virtual long Read(int handle, void* buffer, std::size_t count) = 0;
  // Bytes stored, or -errno.
  virtual long Write(int handle, const void* buffer, std::size_t count) = 0;
  // New position from the start of the file, or -errno.
  virtual std::int64_t SeekSet(int handle, std::int64_t offset) = 0;
  // Current size of the open file, or -errno.
  virtual std::int64_t Size(int handle) = 0;
  // 0, or -errno.
  virtual int Truncate(int handle, std::int64_t size) = 0;
  // 0, or -errno.
  virtual int Close(int handle) = 0;
  // Takes the exclusive lock of an open output, held until its close: 0,
  // or kLockUnavailable. While another run holds it: -EWOULDBLOCK at once
  // unless `wait`; with `wait`, the call waits for it and gives -EINTR when
  // a stop signal ends the wait. Any other failure: -errno.
  virtual int Lock(int handle, bool wait) = 0;
  // Hands what was written to the handle on to the device (fsync; _commit
  // on Windows): 0, or -errno (-EINVAL for a file that is not regular).
  virtual int Flush(int handle) = 0;
  // 1 for a regular file (on Windows: a disk file that is not a
  // directory), 0 for anything else (a device, FIFO, socket, directory),
  // or -errno.
  virtual int IsRegularFile(int handle) = 0;
  // Names in the directory, "." and ".." excluded; 0, or -errno (-ENOMEM
  // when the names do not fit in memory).
  virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  // True when `handle` is a terminal; asked only on the way to a failure
  // or warning message, never per record.
  virtual bool IsTerminal(int /*handle*/) { return false; }
  // Makes `path` the current directory, so that every relative name after
  // it is found there; 0, or -errno: -ENOTDIR when `path` names something
  // that exists and is not a directory, -ENOSYS where the file system has
  // no directories to enter. On Windows `path` is UTF-8, so that a folder
  // outside the ANSI code page can be entered.
  virtual int ChangeDirectory(const std::string& /*path*/) { return -ENOSYS; }
};

// The file system in force; the real one unless a test or fuzzer set another.
FileSystem& Files();
// Installs `fs` (not owned) as the file system in force; nullptr restores the real one.
void SetFileSystem(FileSystem* fs);
// The real file system of the platform.
FileSystem& NativeFileSystem();

// The system's text for a negative errno value, as strerror gives it; not
// allocated, so that it can be had when memory is exhausted.
const char* ErrorText(int negative_errno);

// Runs `allocate`: 0, or -ENOMEM where an allocation in it failed. The
// standard containers report a lack of memory by throwing std::bad_alloc;
// caught right at the call that allocates, it travels up as -errno like
// every other failure, to the caller that reports it with its action.
template <typename Allocate>
int NoMemoryAsErrno(Allocate&& allocate) {
  try {
    allocate();
    return 0;
  } catch (const std::bad_alloc&) {
    return -ENOMEM;
  }
}

}  // namespace vorlik
