// The real file system, on POSIX and on Windows (through the C runtime's
// POSIX-like calls, always in binary mode).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

#ifdef _WIN32
#include <io.h>
#define VORLIK_OPEN_BINARY O_BINARY
#else
#include <unistd.h>
#define VORLIK_OPEN_BINARY 0
#endif

namespace vorlik {
namespace {

int NegErrno() {
  return errno > 0 ? -errno : -EIO;
}

class NativeFs final : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode) override {
    int flags = VORLIK_OPEN_BINARY;
    if (mode == OpenMode::kReadOnly) {
      flags |= O_RDONLY;
    } else {
      flags |= O_RDWR | O_APPEND | O_CREAT;
    }
    int fd;
    do {
      // An ordinary, non-executable data file: 0666 as reduced by the umask.
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? NegErrno() : fd;
  }

  long Read(int handle, void* buffer, std::size_t count) override {
    for (;;) {
#ifdef _WIN32
      long n = ::_read(handle, buffer, static_cast<unsigned>(count));
#else
      long n = ::read(handle, buffer, count);
#endif
      if (n >= 0) return n;
      if (errno != EINTR) return NegErrno();
    }
  }

  long Write(int handle, const void* buffer, std::size_t count) override {
    for (;;) {
#ifdef _WIN32
      long n = ::_write(handle, buffer, static_cast<unsigned>(count));
#else
      long n = ::write(handle, buffer, count);
#endif
      if (n >= 0) return n;
      if (errno != EINTR) return NegErrno();
    }
  }

  std::int64_t SeekSet(int handle, std::int64_t offset) override {
#ifdef _WIN32
    std::int64_t pos = ::_lseeki64(handle, offset, SEEK_SET);
#else
    std::int64_t pos = ::lseek(handle, static_cast<off_t>(offset), SEEK_SET);
#endif
    return pos < 0 ? NegErrno() : pos;
  }

  std::int64_t Size(int handle) override {
#ifdef _WIN32
    struct _stati64 st;
    if (::_fstati64(handle, &st) != 0) return NegErrno();
#else
    struct stat st;
    if (::fstat(handle, &st) != 0) return NegErrno();
#endif
    return static_cast<std::int64_t>(st.st_size);
  }

  int Truncate(int handle, std::int64_t size) override {
#ifdef _WIN32
    errno_t err = ::_chsize_s(handle, size);
    return err == 0 ? 0 : -err;
#else
    int rc;
    do {
      rc = ::ftruncate(handle, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : NegErrno();
#endif
  }

  int Close(int handle) override {
    // A close interrupted by a signal has released the handle on Linux and
    // must not be retried.
    return ::close(handle) == 0 ? 0 : NegErrno();
  }

  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return NegErrno();
    while (const dirent* entry = ::readdir(dir)) {
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      names.emplace_back(name);
    }
    ::closedir(dir);
    return 0;
  }
};

FileSystem* g_current = nullptr;

}  // namespace

FileSystem& NativeFileSystem() {
  static NativeFs fs;
  return fs;
}

FileSystem& Files() {
  return g_current != nullptr ? *g_current : NativeFileSystem();
}

void SetFileSystem(FileSystem* fs) {
  g_current = fs;
}

void UseBinaryConsole() {
#ifdef _WIN32
  ::_setmode(kStdoutHandle, O_BINARY);
  ::_setmode(kStderrHandle, O_BINARY);
#endif
}

std::string ErrorText(int negative_errno) {
  return std::strerror(-negative_errno);
}

}  // namespace vorlik
