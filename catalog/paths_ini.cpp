// PATHS.INI gets the run's GameDir lines in an order that keeps two
// promises at every instant, even when the run is killed outright or the
// power fails: no byte ever stands after a DOS end-of-file mark (0x1A),
// where no DOS program would read it; and a failure, a full disk above all,
// leaves the file byte for byte as it was. The file is locked from its open
// to its close, so no other run changes it in between.
//
// S is the file's size at the open; "mark" means its last byte is 0x1A.
//
//   step                               failure leaves          kill leaves
//   open, lock, size, read of the end  file as it was          file as it was
//   no new lines, mark: cut to S-1     file as it was (1)      as it was, or cut
//   mark: seek to it, first new byte   file as it was (2)      as it was, or that
//         in its place                                         byte for the mark
//   the rest of the text               way back (3): file      old text, part of
//                                      as it was               the new, no mark
//   close                              new lines kept (4)      new lines kept
//
// (1) reported as "Open paths file": the C runtime these files come from
//     drops the mark when it opens the file for appending in text mode, so
//     failing to drop it is a failure of that open.
// (2) the byte takes the place of one that is there already: it needs no
//     room on the disk, and until it is written the old text ends as before.
// (3) truncated to S, then the mark written back in place (S-1 is still
//     allocated, so this needs no room either). Should the system refuse
//     the truncation too, the file keeps old text and part of the new, with
//     no mark; the error reported is the write's.
// (4) reported as "Write paths file"; every byte was handed over already.
//
// A run after a kill in the middle finds the last line open and starts its
// own lines on a new line, so they are read whole, before any mark.
#include "catalog/paths_ini.h"

#include <cerrno>
#include <new>

#include "catalog/catalogue_output.h"
#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/process.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

constexpr char kDosEndOfFile = 0x1A;

// What the file's last two bytes tell.
struct PathsIniEnd {
  std::int64_t Size = 0;  // at the open
  bool EndMark = false;   // the last byte is a DOS end-of-file mark
  int LastByte = -1;      // the last byte of the text before any mark; -1: no text
};

// One read of the file's end; 0, or -errno.
int ReadEnd(int handle, PathsIniEnd& end) {
  end.Size = Files().Size(handle);
  if (end.Size < 0) return static_cast<int>(end.Size);
  const std::size_t count = end.Size < 2 ? static_cast<std::size_t>(end.Size) : 2;
  if (count == 0) return 0;
  const std::int64_t pos = Files().SeekSet(handle, end.Size - static_cast<std::int64_t>(count));
  if (pos < 0) return static_cast<int>(pos);
  unsigned char bytes[2];
  std::size_t got = 0;
  while (got < count) {
    const long n = Files().Read(handle, bytes + got, count - got);
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;  // the file shrank under the lock: not ours to guess
    got += static_cast<std::size_t>(n);
  }
  end.EndMark = bytes[count - 1] == kDosEndOfFile;
  const std::size_t text_bytes = end.EndMark ? count - 1 : count;
  if (text_bytes > 0) end.LastByte = bytes[text_bytes - 1];
  return 0;
}

// Forward: the text from where the old text ends (the read of the end left
// the position at the file's end); 0, or -errno.
int WriteText(int handle, const PathsIniEnd& end, std::string_view text) {
  if (end.EndMark) {
    const std::int64_t pos = Files().SeekSet(handle, end.Size - 1);
    if (pos < 0) return static_cast<int>(pos);
    const int error = WriteWhole(handle, text.substr(0, 1));
    if (error != 0) return error;
    text.remove_prefix(1);
  }
  return WriteWhole(handle, text);
}

// Back: the file as it was at the open.
void PutBack(int handle, const PathsIniEnd& end) {
  if (Files().Truncate(handle, end.Size) != 0 || !end.EndMark) return;
  if (Files().SeekSet(handle, end.Size - 1) >= 0) Files().Write(handle, &kDosEndOfFile, 1);
}

[[noreturn]] void FailWith(int handle, const char* action, int error) {
  Files().Close(handle);
  FailSystem(action, error);
}

}  // namespace

std::string PathsIniText(const GameDirList& list, int last_byte) {
  std::string text;
  if (list.Count == 0) return text;
  // The first new line must start a line of its own.
  if (last_byte >= 0 && last_byte != '\n') text += "\r\n";
  for (std::size_t i = 0; i < list.Count; ++i) {
    text += "GameDir                = ";
    text += list.Entries[i];
    text += "\r\n";
  }
  return text;
}

void WritePathsIni(const GameDirList& dirs) {
  // A stop signal that came after the last catalogue line ends the run
  // before the update begins; one that comes during it waits for its end.
  EndIfStopRequested();
  const int handle = OpenFixedName("PATHS.INI", OpenMode::kReadWriteCreate);
  if (handle < 0) FailSystem("Open paths file", handle);

  PathsIniEnd end;
  if (const int error = ReadEnd(handle, end); error != 0)
    FailWith(handle, "Open paths file", error);
  std::string text;
  try {
    text = PathsIniText(dirs, end.LastByte);
  } catch (const std::bad_alloc&) {
    // Nothing is written yet: the file stays as it was.
    FailWith(handle, "Write paths file", -ENOMEM);
  }
  if (text.empty()) {
    if (end.EndMark) {
      const int rc = Files().Truncate(handle, end.Size - 1);
      if (rc != 0) FailWith(handle, "Open paths file", rc);
    }
  } else if (const int error = WriteText(handle, end, text); error != 0) {
    PutBack(handle, end);
    FailWith(handle, "Write paths file", error);
  }
  const int rc = Files().Close(handle);
  if (rc != 0) FailSystem("Write paths file", rc);
  EndIfStopRequested();
}

}  // namespace vorlik
