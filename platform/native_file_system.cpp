// The real file system, on POSIX and on Windows (through the C runtime's
// POSIX-like calls, always in binary mode).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/file_system.h"
#include "platform/program_exit.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "platform/reparse_point.h"
#define VORLIK_OPEN_BINARY O_BINARY
// The C runtime's open follows symbolic links and junctions and has no flag
// against it: the outputs are checked for them before they are opened
// (RefuseLinkedOutput). Handles are not inherited by the programs that a
// run does not start.
#define VORLIK_OPEN_OUTPUT 0
#define VORLIK_OPEN_NOINHERIT O_NOINHERIT
#else
#include <poll.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>
#define VORLIK_OPEN_BINARY 0
#define VORLIK_OPEN_OUTPUT O_NOFOLLOW
#define VORLIK_OPEN_NOINHERIT O_CLOEXEC
#endif

namespace vorlik {
namespace {

int NegErrno() {
  return errno > 0 ? -errno : -EIO;
}

#ifdef _WIN32

static_assert(kReparsePointAttribute == FILE_ATTRIBUTE_REPARSE_POINT);
static_assert(IsReparseTagNameSurrogate(IO_REPARSE_TAG_SYMLINK) == kNameSurrogateTagBit &&
              IsReparseTagNameSurrogate(IO_REPARSE_TAG_MOUNT_POINT) == kNameSurrogateTagBit);
static_assert(IsLinkToAnotherFile(FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK) &&
              IsLinkToAnotherFile(FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_MOUNT_POINT));

// -EACCES when `path` is a symbolic link or a junction, which the open
// would follow to another file (a dangling one would even be created
// there); 0 otherwise, a missing file too. The entry itself is looked at,
// not followed. The C runtime reports EACCES for a file that cannot be
// opened for writing, and so does this refusal.
int RefuseLinkedOutput(const std::string& path) {
  WIN32_FIND_DATAA entry;
  HANDLE found = ::FindFirstFileA(path.c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return 0;
  ::FindClose(found);
  return IsLinkToAnotherFile(entry.dwFileAttributes, entry.dwReserved0) ? -EACCES : 0;
}

// The errno of the Windows errors that entering a folder meets.
int WindowsErrno(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
      return -ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return -EACCES;
    case ERROR_DIRECTORY:
      return -ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return -ENAMETOOLONG;
    case ERROR_INVALID_NAME:
      return -EINVAL;
    default:
      return -EIO;
  }
}

// An advisory lock: one byte far beyond any real file's end, so that the
// lock keeps other runs waiting without barring readers of the file.
int LockExclusive(int fd, bool wait) {
  HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) return -EBADF;
  for (;;) {
    OVERLAPPED where = {};
    where.OffsetHigh = 0x40000000u;  // byte 2^62
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where)) {
      return 0;
    }
    // Anything but a lock held elsewhere: the run goes on unlocked.
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return kLockUnavailable;
    if (!wait) return -EWOULDBLOCK;
    // A wait in short steps, so that Ctrl-C ends a run that waits.
    if (g_stop_signal != 0) return -EINTR;
    ::Sleep(50);
  }
}

// A disk file that is not a directory; consoles, NUL and pipes are not.
int IsDiskFile(int fd) {
  HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) return -EBADF;
  if (::GetFileType(file) != FILE_TYPE_DISK) return 0;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file, &info)) return -EIO;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
}

#else

// The pause between two tries of a wait in short steps.
void PauseBeforeRetry() {
  const timespec pause = {0, 20'000'000};
  ::nanosleep(&pause, nullptr);
}

int LockExclusive(int fd, bool wait) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EWOULDBLOCK) {
      if (!wait) return -EWOULDBLOCK;
      // A wait in short steps, with a stop signal looked for before each:
      // one that came just before a waiting flock began would not end it.
      if (g_stop_signal != 0) return -EINTR;
      PauseBeforeRetry();
      continue;
    }
    if (errno == EINTR) {
      if (g_stop_signal != 0) return -EINTR;
      continue;
    }
    // File systems without locks: the run goes on unlocked.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return kLockUnavailable;
    return NegErrno();
  }
}

#endif

// A write given up for a stop signal. The console's writes report it, and
// the text they carry is dropped; an output of the user's ends the run right
// here. Only pipes and FIFOs block a write (one to a disk file is not
// interrupted by the stop signals), and nothing that went into one can be
// taken back: a catalogue line is far shorter than what a pipe takes in one
// piece, so none of it went in; of a longer text, the part already taken
// stays in the FIFO.
long StoppedWrite(int handle) {
  if (handle > kStderrHandle) EndIfStopRequested();
  return -EINTR;
}

// Opens `path` with `flags`, again after an interruption that was not a
// stop signal; a handle or -errno.
int OpenWaiting(const std::string& path, int flags) {
  for (;;) {
    // An ordinary, non-executable data file: 0666 as reduced by the umask.
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) return NegErrno();
    EndIfStopRequested();
  }
}

#ifndef _WIN32

// Opens the FIFO at `path` for writing only (`write_only`), once a program
// has it open for reading. The open is tried without waiting, and again
// every 20 ms while there is no reader (ENXIO), with a stop signal looked
// for before each try: a signal that came just before an open that waits
// would not interrupt it, and the run would wait on after it.
int OpenFifoForWriting(const std::string& path, int write_only) {
  for (;;) {
    EndIfStopRequested();
    const int fd = ::open(path.c_str(), write_only | O_NONBLOCK);
    if (fd >= 0) {
      // Its writes wait as those of any FIFO once it is open.
      if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = NegErrno();
        ::close(fd);
        return error;
      }
      return fd;
    }
    if (errno == ENXIO) {
      PauseBeforeRetry();
    } else if (errno != EINTR) {
      return NegErrno();
    }
  }
}

// What TakeOverAppearedFifo gives when the FIFO is to be looked at and
// waited for as any other: never a handle, nor an errno.
constexpr int kLookAgain = std::numeric_limits<int>::min();

// A FIFO that appeared at `path` between the look at the name and its open
// for reading and writing, as `held` (whose file is `held_file`). Held
// open, `held` is the FIFO's reader as well, so the open for writing only
// needs no wait, and a reader that waited there never sees the FIFO without
// a writer. Once `held` is closed, a handle for writing with no reader
// left (POLLERR) means that none was waiting: kLookAgain. Otherwise the
// handle for writing only, or -errno.
int TakeOverAppearedFifo(const std::string& path, int write_only, int held,
                         const struct stat& held_file) {
  const int writer = OpenFifoForWriting(path, write_only);
  ::close(held);
  if (writer < 0) return writer == -ENOENT ? kLookAgain : writer;
  struct stat opened;
  pollfd output = {writer, POLLOUT, 0};
  const bool same = ::fstat(writer, &opened) == 0 && opened.st_dev == held_file.st_dev &&
                    opened.st_ino == held_file.st_ino;
  if (same && (::poll(&output, 1, 0) < 0 || (output.revents & POLLERR) == 0)) return writer;
  ::close(writer);
  return kLookAgain;
}

// An output that is a FIFO is opened for writing only. Opened for reading
// as well, the FIFO would need no reader: the lines would wait in its
// buffer and be lost at the close, after a run that ended as complete, and
// a reader that went away would never be noticed. Opened for writing only,
// the open waits for a reader, as every writer of a FIFO does (a stop
// signal ends the wait), and a reader that goes away makes the next write
// fail (EPIPE). The name is looked at before the open, since an open for
// reading and writing counts as a writer to a reader that waits there, and
// closing it again would show that reader an end with nothing read. The
// kind of what opened is checked after the open: a name that changed kind
// in between is looked at and opened once more (a FIFO that appeared there
// is taken over, see TakeOverAppearedFifo).
int OpenOutputFile(const std::string& path, int flags) {
  const int write_only = (flags & ~(O_RDWR | O_CREAT)) | O_WRONLY;
  constexpr int kAttempts = 4;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Not followed: an output is never opened through a link.
    struct stat named;
    const bool fifo = ::lstat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
    const int fd = fifo ? OpenFifoForWriting(path, write_only) : OpenWaiting(path, flags);
    if (fd == -ENOENT && fifo) continue;  // gone meanwhile: created now
    if (fd < 0) return fd;
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
      const int error = NegErrno();
      ::close(fd);
      return error;
    }
    if (S_ISFIFO(opened.st_mode) == fifo) return fd;
    if (fifo) {
      ::close(fd);  // a FIFO at the look, something else now
      continue;
    }
    const int writer = TakeOverAppearedFifo(path, write_only, fd, opened);
    if (writer != kLookAgain) return writer;
  }
  return -EAGAIN;
}

#endif

// A call that blocked (a FIFO read or write, an open or a lock wait) and
// was interrupted ends the run when a stop signal arrived
// (EndIfStopRequested). Otherwise the call is made again.
class NativeFs final : public FileSystem {
 public:
  int Open(const std::string& path, OpenMode mode) override {
    int flags = VORLIK_OPEN_BINARY | VORLIK_OPEN_NOINHERIT;
    if (mode == OpenMode::kReadOnly || mode == OpenMode::kRecordSource) {
      flags |= O_RDONLY;
    } else {
      flags |= O_RDWR | VORLIK_OPEN_OUTPUT;
      if (CreatesFile(mode)) flags |= O_CREAT;
      if (AppendsToFile(mode)) flags |= O_APPEND;
    }
#ifdef _WIN32
    if (WritesFile(mode)) {
      if (const int refused = RefuseLinkedOutput(path); refused != 0) return refused;
    }
#else
    if (mode == OpenMode::kRecordSource) flags |= O_NONBLOCK;
#endif
#ifndef _WIN32
    if (WritesFile(mode)) return OpenOutputFile(path, flags);
#endif
    const int fd = OpenWaiting(path, flags);
    if (fd < 0) return fd;
#ifndef _WIN32
    // Reads of the file wait as those of any file once it is open.
    if (mode == OpenMode::kRecordSource &&
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      const int error = NegErrno();
      ::close(fd);
      return error;
    }
#endif
    return fd;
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
      EndIfStopRequested();
    }
  }

  long Write(int handle, const void* buffer, std::size_t count) override {
#ifndef _WIN32
    // Once a stop signal has come, an output that would block (a pager that
    // holds the console, a FIFO nobody reads) is not waited for: the run is
    // to end now. Asked only after the signal, so it costs no call per line.
    if (g_stop_signal != 0) {
      pollfd output = {handle, POLLOUT, 0};
      if (::poll(&output, 1, 0) == 0) return StoppedWrite(handle);
    }
#endif
    for (;;) {
#ifdef _WIN32
      long n = ::_write(handle, buffer, static_cast<unsigned>(count));
#else
      long n = ::write(handle, buffer, count);
#endif
      if (n >= 0) return n;
      if (errno != EINTR) return NegErrno();
      if (g_stop_signal != 0) return StoppedWrite(handle);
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

  int Lock(int handle, bool wait) override {
    return LockExclusive(handle, wait);
  }

  int Flush(int handle) override {
#ifdef _WIN32
    return ::_commit(handle) == 0 ? 0 : NegErrno();
#else
    int rc;
    do {
      rc = ::fsync(handle);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : NegErrno();
#endif
  }

  int IsRegularFile(int handle) override {
#ifdef _WIN32
    return IsDiskFile(handle);
#else
    struct stat st;
    if (::fstat(handle, &st) != 0) return NegErrno();
    return S_ISREG(st.st_mode) ? 1 : 0;
#endif
  }

  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return NegErrno();
    int result = 0;
    for (;;) {
      // readdir tells the end from a failure by errno alone.
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (entry == nullptr) {
        if (errno != 0) result = NegErrno();
        break;
      }
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      result = NoMemoryAsErrno([&] { names.emplace_back(name); });
      if (result != 0) break;
    }
    ::closedir(dir);
    // A listing cut short, by the system or by names that do not fit in
    // memory, is no listing: a name it missed could be the one looked for.
    if (result != 0) names.clear();
    return result;
  }

  bool IsTerminal(int handle) override {
#ifdef _WIN32
    return ::_isatty(handle) != 0;
#else
    return ::isatty(handle) != 0;
#endif
  }

  int ChangeDirectory(const std::string& path) override {
#ifdef _WIN32
    // The wide-character calls, so that a folder whose name the ANSI code
    // page cannot spell is entered all the same.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 0) return -EINVAL;
    std::wstring wide;
    if (const int error = NoMemoryAsErrno([&] { wide.resize(static_cast<std::size_t>(length)); });
        error != 0) {
      return error;
    }
    if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(),
                              length) != length) {
      return -EINVAL;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return WindowsErrno(::GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return -ENOTDIR;
    if (!::SetCurrentDirectoryW(wide.c_str())) return WindowsErrno(::GetLastError());
    return 0;
#else
    return ::chdir(path.c_str()) == 0 ? 0 : NegErrno();
#endif
  }
};

// The real file system holds no state, so it is made before any code runs
// and every file access reaches it in one load, with no test on the way.
constinit NativeFs g_native;
FileSystem* g_current = &g_native;

}  // namespace

FileSystem& NativeFileSystem() {
  return g_native;
}

FileSystem& Files() {
  return *g_current;
}

void SetFileSystem(FileSystem* fs) {
  g_current = fs != nullptr ? fs : &g_native;
}

const char* ErrorText(int negative_errno) {
  return std::strerror(-negative_errno);
}

}  // namespace vorlik
