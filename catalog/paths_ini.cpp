#include "catalog/paths_ini.h"

#include <cerrno>

#include "catalog/catalogue_output.h"
#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

constexpr char kDosEndOfFile = 0x1A;

// Reads the byte at `offset`; returns it, or -errno.
int ReadByteAt(int handle, std::int64_t offset) {
  std::int64_t pos = Files().SeekSet(handle, offset);
  if (pos < 0) return static_cast<int>(pos);
  unsigned char byte = 0;
  long n = Files().Read(handle, &byte, 1);
  if (n < 0) return static_cast<int>(n);
  if (n == 0) return -EIO;
  return byte;
}

[[noreturn]] void FailOpen(int handle, int error) {
  if (handle >= 0) Files().Close(handle);
  FailSystem("Open paths file", error);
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

void WritePathsIni() {
  const int handle = Files().Open(ResolveFixedName("PATHS.INI"), OpenMode::kAppendCreate);
  if (handle < 0) FailOpen(-1, handle);

  // Opening for appending in text mode: a DOS end-of-file mark at the very
  // end is cut off, so that the new lines follow the old text directly.
  std::int64_t size = Files().Size(handle);
  if (size < 0) FailOpen(handle, static_cast<int>(size));
  int last_byte = -1;
  bool cut_end_mark = false;
  if (size > 0) {
    last_byte = ReadByteAt(handle, size - 1);
    if (last_byte < 0) FailOpen(handle, last_byte);
    if (last_byte == kDosEndOfFile) {
      // The byte before the mark is read before the mark is cut, so that a
      // failure to read it leaves the user's file as it was.
      last_byte = -1;
      if (size > 1) {
        last_byte = ReadByteAt(handle, size - 2);
        if (last_byte < 0) FailOpen(handle, last_byte);
      }
      cut_end_mark = true;
    }
  }

  const std::string text = PathsIniText(Catalogue().GameDirs, last_byte);
  if (cut_end_mark) {
    // Should the new lines not fit, the mark must go back where it was: one
    // byte stored after the mark first shows that there is room for it.
    if (!text.empty()) {
      long n = Files().Write(handle, text.data(), 1);
      if (n != 1) {
        Files().Truncate(handle, size);
        Files().Close(handle);
        FailSystem("Write paths file", n < 0 ? static_cast<int>(n) : -ENOSPC);
      }
    }
    int rc = Files().Truncate(handle, size - 1);
    if (rc != 0) {
      if (!text.empty()) Files().Truncate(handle, size);
      FailOpen(handle, rc);
    }
    --size;
  }
  std::size_t stored = 0;
  int error = 0;
  while (stored < text.size()) {
    long n = Files().Write(handle, text.data() + stored, text.size() - stored);
    if (n <= 0) {
      error = n < 0 ? static_cast<int>(n) : -ENOSPC;
      break;
    }
    stored += static_cast<std::size_t>(n);
  }
  if (error != 0) {
    // The user's file goes back to what it held before the run.
    Files().Truncate(handle, size);
    if (cut_end_mark) Files().Write(handle, &kDosEndOfFile, 1);
    Files().Close(handle);
    FailSystem("Write paths file", error);
  }
  int rc = Files().Close(handle);
  if (rc != 0) FailSystem("Write paths file", rc);
}

}  // namespace vorlik
