// One file in memory behind a handle of its own, with the failures of a
// damaged or odd file and reads cut short as a slow device delivers them;
// standard error is captured. For the parts of PRISMCAT that read one
// file that is already open.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorlik::rainbow_test {

class OneFileSystem final : public FileSystem {
 public:
  static constexpr int kHandle = 7;

  std::string Bytes;
  // A read that starts at or beyond this byte fails with EIO; one that
  // starts before it ends there (a bad spot in the file).
  std::size_t BadFrom = std::string::npos;
  // The most bytes one read delivers; 0 = as many as asked for.
  std::size_t MaxReadSize = 0;
  bool SeeksFail = false;
  // Seeks fail once a read has failed, as on a device that went away.
  bool SeeksFailAfterAFailedRead = false;
  bool IsDirectory = false;
  std::size_t Reads = 0;
  std::string Err;

  int Open(const std::string&, OpenMode) override { return -ENOENT; }
  long Read(int handle, void* buffer, std::size_t count) override {
    if (handle != kHandle) return -EBADF;
    ++Reads;
    if (IsDirectory) return -EISDIR;
    if (position_ >= BadFrom) {
      read_failed_ = true;
      return -EIO;
    }
    const std::size_t end = Bytes.size() < BadFrom ? Bytes.size() : BadFrom;
    if (position_ >= end) return 0;
    std::size_t n = count < end - position_ ? count : end - position_;
    if (MaxReadSize != 0 && n > MaxReadSize) n = MaxReadSize;
    std::memcpy(buffer, Bytes.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    if (handle == kStderrHandle) Err.append(static_cast<const char*>(buffer), count);
    return static_cast<long>(count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    if (handle != kHandle) return -EBADF;
    if (SeeksFail || (SeeksFailAfterAFailedRead && read_failed_)) return -ESPIPE;
    position_ = static_cast<std::size_t>(offset);
    return offset;
  }
  std::int64_t Size(int) override { return -EINVAL; }
  int Truncate(int, std::int64_t) override { return -EINVAL; }
  int Close(int) override { return 0; }
  // The file is read, never written: a lock or a flush has nothing to do.
  int Lock(int handle, bool) override { return handle == kHandle ? 0 : -EBADF; }
  int Flush(int handle) override { return handle == kHandle ? 0 : -EBADF; }
  int IsRegularFile(int handle) override {
    if (handle != kHandle) return -EBADF;
    return IsDirectory ? 0 : 1;
  }
  int ListDirectory(const std::string&, std::vector<std::string>&) override { return -ENOENT; }

 private:
  std::size_t position_ = 0;
  bool read_failed_ = false;
};

}  // namespace vorlik::rainbow_test
