/*
 * Each override first asks Fails whether this call is the one to fail, and answers with the
 * negated Error if so, otherwise with what the inner file system returns. Close is the exception:
 * it reaches the inner one first. Open and Close keep the map from handle to path, which the calls
 * that get only a handle need to name their file in the failure record. The counters run on for
 * the life of the object, so set the public fields before the first call that should count.
 */
#include "tests/support/failing_file_system.h"

namespace vorlik::testing {

const char* FsCallName(FsCall call) {
  switch (call) {
    case FsCall::kOpen:
      return "open";
    case FsCall::kRead:
      return "read";
    case FsCall::kWrite:
      return "write";
    case FsCall::kSeek:
      return "seek";
    case FsCall::kSize:
      return "size";
    case FsCall::kTruncate:
      return "truncate";
    case FsCall::kClose:
      return "close";
    case FsCall::kLock:
      return "lock";
    case FsCall::kFlush:
      return "flush";
    case FsCall::kKind:
      return "kind";
    case FsCall::kList:
      return "list";
    case FsCall::kChangeDirectory:
      return "change directory";
  }
  return "?";
}

// Counts the call and decides its fate, so it must run exactly once per call. With FailAt 3 and
// Kind kRead, reads of A, B and A fail at the third, recorded as path A with Ordinal 2.
bool FailingFileSystem::Fails(FsCall call, const std::string& path, bool console) {
  // Calls left out by the console setting touch neither counter.
  if (console ? Console == ConsoleWrites::kPassed : Console == ConsoleWrites::kOnly) return false;
  const int ordinal = ++calls_per_path_[{call, path}];
  if (Kind && *Kind != call) return false;
  ++counted_;
  // FailAt 0 fails nothing, even when FailLaterCallsToo is set.
  const bool fails = FailAt > 0 && (counted_ == FailAt || (FailLaterCallsToo && counted_ > FailAt));
  if (fails && !first_failure_) first_failure_ = Failure{call, path, ordinal};
  return fails;
}

// Gives an empty text for a handle that was not opened through this object or is already closed.
std::string FailingFileSystem::PathOf(int handle) const {
  if (handle == kStdoutHandle) return "<stdout>";
  if (handle == kStderrHandle) return "<stderr>";
  auto it = paths_.find(handle);
  return it == paths_.end() ? "" : it->second;
}

int FailingFileSystem::Open(const std::string& path, OpenMode mode) {
  if (Fails(FsCall::kOpen, path)) return -Error;
  const int handle = inner_.Open(path, mode);
  // A reused handle number takes its new path here.
  if (handle >= 0) paths_[handle] = path;
  return handle;
}

long FailingFileSystem::Read(int handle, void* buffer, std::size_t count) {
  if (Fails(FsCall::kRead, PathOf(handle))) return -Error;
  return inner_.Read(handle, buffer, count);
}

long FailingFileSystem::Write(int handle, const void* buffer, std::size_t count) {
  const bool console = handle == kStdoutHandle || handle == kStderrHandle;
  if (Fails(FsCall::kWrite, PathOf(handle), console)) return -Error;
  return inner_.Write(handle, buffer, count);
}

std::int64_t FailingFileSystem::SeekSet(int handle, std::int64_t offset) {
  if (Fails(FsCall::kSeek, PathOf(handle))) return -Error;
  return inner_.SeekSet(handle, offset);
}

std::int64_t FailingFileSystem::Size(int handle) {
  if (Fails(FsCall::kSize, PathOf(handle))) return -Error;
  return inner_.Size(handle);
}

int FailingFileSystem::Truncate(int handle, std::int64_t size) {
  if (Fails(FsCall::kTruncate, PathOf(handle))) return -Error;
  return inner_.Truncate(handle, size);
}

int FailingFileSystem::Close(int handle) {
  // The path is taken before the erase, or a failed close would be recorded without one.
  const std::string path = PathOf(handle);
  paths_.erase(handle);
  // A failed close has released the handle all the same, as on Linux.
  const int rc = inner_.Close(handle);
  if (Fails(FsCall::kClose, path)) return -Error;
  return rc;
}

int FailingFileSystem::Lock(int handle, bool wait) {
  if (Fails(FsCall::kLock, PathOf(handle))) return -Error;
  return inner_.Lock(handle, wait);
}

int FailingFileSystem::Flush(int handle) {
  if (Fails(FsCall::kFlush, PathOf(handle))) return -Error;
  return inner_.Flush(handle);
}

int FailingFileSystem::IsRegularFile(int handle) {
  if (Fails(FsCall::kKind, PathOf(handle))) return -Error;
  return inner_.IsRegularFile(handle);
}

int FailingFileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  if (Fails(FsCall::kList, path)) {
    // Names left from an earlier listing must not pass for a result of the failed one.
    names.clear();
    return -Error;
  }
  return inner_.ListDirectory(path, names);
}

int FailingFileSystem::ChangeDirectory(const std::string& path) {
  if (Fails(FsCall::kChangeDirectory, path)) return -Error;
  return inner_.ChangeDirectory(path);
}

}  // namespace vorlik::testing
