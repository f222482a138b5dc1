// PATHS.INI gets the run's GameDir lines in an order that keeps two
// promises at every instant, even when the run is killed outright: no byte
// ever stands after a DOS end-of-file mark (0x1A), where no DOS program
// would read it; and a failure, a full disk above all, leaves the file byte
// for byte as it was. The whole text goes to the system in one write, so
// that a kill finds either none of it or as much as that write stored.
//
// S is the file's size where its end was read last; "mark" means its last
// byte is 0x1A. The text is made before the file is opened.
//
//   step                               failure leaves          kill leaves
//   open, lock, kind, size, read of    file as it was          file as it was
//   the end, seek to the mark (a
//   regular file only)
//   locked: nothing more, no other run changes the file until its close
//   no locks: the size once more; if   file as it was          file as it was
//   it changed, the end read again
//   (up to four readings in all)
//   no new lines, mark: cut to S-1     file as it was (1)      as it was, or cut
//   the text, from the mark's place    way back (2): file      as it was, or the
//   (S-1) or else from S, in one       as it was               old text and part
//   write, continued where the system                          or all of the new,
//   stores only part                                           no mark
//   flush (a regular file only)        way back (2): file      new lines kept
//                                      as it was
//   close                              new lines kept (3)      new lines kept
//
// Without locks (ENOLCK and the like) another run may write to the file at
// any time; so the end is read only once everything else is ready, and
// taken again where the file changed meanwhile. The text then goes where
// the file ends as it stands at its write (only two runs that write in the
// very same instant can still overlap); a mark that another program has
// written after is left alone, as only the last byte is ever taken for
// one; and the way back cuts to the S of the last reading, never below the
// place where this run's own text began, so that the lines another run
// added before it stay. "As it was" then means as at that reading.
//
// (1) reported as "Open paths file": the C runtime these files come from
//     drops the mark when it opens the file for appending in text mode, so
//     failing to drop it is a failure of that open.
// (2) truncated to S, then the mark written back in place where there was
//     one (S-1 is still allocated, so this needs no room, and writing the
//     text at the mark's place needs none until it is past S). Should the
//     system refuse the truncation too, the file keeps old text and part of
//     the new, with no mark; the error reported is the write's (or the
//     flush's), as "Write paths file".
// (3) reported as "Write paths file"; every byte was handed over already,
//     and to the device where the file is a regular one.
//
// A run after a kill in the middle finds the last line open and starts its
// own lines on a new line, so they are read whole, before any mark.
#include "catalog/paths_ini.h"

#include <cerrno>
#include <string_view>

#include "catalog/catalogue_output.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "platform/program_exit.h"
#include "platform/whole_file.h"

namespace vorlik {
namespace {

constexpr char kDosEndOfFile = 0x1A;

// What the file's last two bytes tell.
struct PathsIniEnd {
  std::int64_t Size = 0;  // where the end was read
  bool EndMark = false;   // the last byte is a DOS end-of-file mark
  int LastByte = -1;      // the last byte of the text before any mark; -1: no text
};

// One read of the file's end, which leaves the file positioned there; 0,
// or -errno. Nothing of an earlier reading stays: the file may have changed
// since, down to nothing.
int ReadEnd(int handle, PathsIniEnd& end) {
  end = PathsIniEnd{};
  end.Size = Files().Size(handle);
  if (end.Size < 0) return static_cast<int>(end.Size);
  const std::size_t count = end.Size < 2 ? static_cast<std::size_t>(end.Size) : 2;
  const std::int64_t pos = Files().SeekSet(handle, end.Size - static_cast<std::int64_t>(count));
  if (pos < 0) return static_cast<int>(pos);
  if (count == 0) return 0;
  unsigned char bytes[2];
  std::size_t got = 0;
  if (const int error = ReadUpTo(handle, bytes, count, got); error != 0) return error;
  // The file shrank meanwhile: not ours to guess.
  if (got < count) return -EIO;
  end.EndMark = bytes[count - 1] == kDosEndOfFile;
  const std::size_t text_bytes = end.EndMark ? count - 1 : count;
  if (text_bytes > 0) end.LastByte = bytes[text_bytes - 1];
  return 0;
}

// The most readings of the end, where there are no locks and the file
// keeps changing under them: then the text goes where the last one found.
constexpr int kEndReadings = 4;

// Reads the end (see ReadEnd) and leaves the file positioned where the new
// text begins: at the mark, or at the end. Where `locked` is false, the
// size is taken once more last of all, and a file that has changed
// meanwhile has its end read again. 0, or -errno.
int FindEnd(int handle, bool locked, PathsIniEnd& end) {
  for (int reading = 1;; ++reading) {
    if (const int error = ReadEnd(handle, end); error != 0) return error;
    if (end.EndMark) {
      const std::int64_t pos = Files().SeekSet(handle, end.Size - 1);
      if (pos < 0) return static_cast<int>(pos);
    }
    if (locked || reading == kEndReadings) return 0;
    const std::int64_t now = Files().Size(handle);
    if (now < 0) return static_cast<int>(now);
    if (now == end.Size) return 0;
  }
}

// Back: the file as it was where its end was read.
void PutBack(int handle, const PathsIniEnd& end) {
  if (Files().Truncate(handle, end.Size) != 0 || !end.EndMark) return;
  if (Files().SeekSet(handle, end.Size - 1) >= 0) Files().Write(handle, &kDosEndOfFile, 1);
}

[[noreturn]] void FailWith(int handle, const char* action, int error) {
  Files().Close(handle);
  FailSystem(action, error);
}

constexpr std::string_view kLineBreak = "\r\n";

// Whether lines appended after `last_byte` (-1: an empty file) must start
// with a line break: the file's last line is left open.
bool EndsInOpenLine(int last_byte) {
  return last_byte >= 0 && last_byte != '\n';
}

}  // namespace

std::string PathsIniText(const GameDirList& list, int last_byte) {
  std::string text;
  if (list.Count == 0) return text;
  // The first new line must start a line of its own.
  if (EndsInOpenLine(last_byte)) text += kLineBreak;
  for (std::size_t i = 0; i < list.Count; ++i) {
    text += "GameDir                = ";
    text += list.Entries[i];
    text += kLineBreak;
  }
  return text;
}

void WritePathsIni(const GameDirList& dirs) {
  // A stop signal that came after the last catalogue line ends the run
  // before the update begins; one that comes during it waits for its end.
  EndIfStopRequested();
  // The text as it follows a last line left open (a last byte of 0); its
  // line break in front is left out where the file ends a line.
  std::string text;
  const int made = NoMemoryAsErrno([&] { text = PathsIniText(dirs, 0); });
  if (made != 0) FailSystem("Write paths file", made);
  bool locked = false;
  const int handle = OpenOutput("PATHS.INI", OpenMode::kReadWriteCreate, locked);
  if (handle < 0) FailSystem("Open paths file", handle);
  const int regular = Files().IsRegularFile(handle);
  if (regular < 0) FailWith(handle, "Open paths file", regular);

  // A FIFO or a device has no end to read for a mark: the text goes to it
  // as it is, without a line break in front.
  PathsIniEnd end;
  if (regular == 1) {
    if (const int error = FindEnd(handle, locked, end); error != 0)
      FailWith(handle, "Open paths file", error);
  }
  std::string_view bytes = text;
  if (!bytes.empty() && !EndsInOpenLine(end.LastByte)) bytes.remove_prefix(kLineBreak.size());
  if (bytes.empty()) {
    if (end.EndMark) {
      const int rc = Files().Truncate(handle, end.Size - 1);
      if (rc != 0) FailWith(handle, "Open paths file", rc);
    }
  } else if (const int error = WriteWhole(handle, bytes); error != 0) {
    PutBack(handle, end);
    FailWith(handle, "Write paths file", error);
  }
  // The failure and signal paths close without this: nothing may hold up
  // their end.
  if (regular == 1) {
    if (const int error = Files().Flush(handle); error != 0) {
      PutBack(handle, end);
      FailWith(handle, "Write paths file", error);
    }
  }
  const int rc = Files().Close(handle);
  if (rc != 0) FailSystem("Write paths file", rc);
  EndIfStopRequested();
}

}  // namespace vorlik
