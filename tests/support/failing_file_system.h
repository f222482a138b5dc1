// A file system that passes every call on to another one, except the one
// call it is told to fail: the Nth call, or the Nth call of one kind, fails
// with a chosen errno without reaching the file system below.
#pragma once

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorlik::testing {

enum class FsCall {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kTruncate,
  kClose,
  kLock,
  kFlush,
  kKind,
  kList,
  kChangeDirectory,
};

const char* FsCallName(FsCall call);

class FailingFileSystem final : public FileSystem {
 public:
  explicit FailingFileSystem(FileSystem& inner) : inner_(inner) {}

  // The counted call that fails, from 1; 0 fails nothing.
  int FailAt = 0;
  // Only calls of this kind are counted; every kind when empty.
  std::optional<FsCall> Kind;
  // The errno of the failure (positive).
  int Error = EIO;
  // Every counted call from FailAt on fails, not just that one.
  bool FailLaterCallsToo = false;
  // Which writes count: console writes (handles 1 and 2) are passed on
  // uncounted unless told otherwise.
  enum class ConsoleWrites { kPassed, kCounted, kOnly };
  ConsoleWrites Console = ConsoleWrites::kPassed;

  // Calls counted so far.
  int Counted() const { return counted_; }
  // The first call that was failed, and the path of the file it concerned.
  struct Failure {
    FsCall Call;
    std::string Path;
    int Ordinal;  // 1 for the first call of its kind on its path, 2 for the next...
  };
  const std::optional<Failure>& FirstFailure() const { return first_failure_; }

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
  bool IsTerminal(int handle) override { return inner_.IsTerminal(handle); }
  int ChangeDirectory(const std::string& path) override;

 private:
  // True when this call is to fail.
  bool Fails(FsCall call, const std::string& path, bool console = false);
  std::string PathOf(int handle) const;

  FileSystem& inner_;
  int counted_ = 0;
  std::optional<Failure> first_failure_;
  std::map<int, std::string> paths_;
  std::map<std::pair<FsCall, std::string>, int> calls_per_path_;
};

}  // namespace vorlik::testing
