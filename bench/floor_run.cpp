// The floor of a conversion: the writes that a converter's output rules
// make unavoidable, and nothing else.
//   floor_run [--flush] REFERENCE DESTINATION [PATHS_REFERENCE PATHS]
// REFERENCE is a catalogue that a converter wrote. For each of its lines the
// floor writes the progress line to standard output with one write and
// appends the line to DESTINATION with one write, then prints the count, as
// the converters do. The lines are read from REFERENCE in chunks of 1 MiB:
// a converter never holds its whole output either, so neither may the
// floor. With PATHS_REFERENCE and PATHS it then appends the bytes of
// PATHS_REFERENCE (a PATHS.INI that the converter wrote) to PATHS, as a
// converter ends its run. With --flush each destination is flushed to the
// disk (fsync) before it is closed, for converters that do the same.
// Everything a converter spends beyond this floor goes to reading its
// sources, looking up and formatting.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kChunk = 1 << 20;

// The reference's bytes, a chunk at a time; a line cut by the chunk's end is
// moved to the front before the next read, so the buffer holds one chunk
// and that line's start.
char g_buffer[kChunk + 4096];

bool WriteAll(int handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(handle, bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// The progress line "\rRecord: %05u  %c\r" of the record `count`, kept from
// one record to the next: the decimal digits are counted up in place, so
// that making the line costs next to nothing.
struct Progress {
  char Line[32] = "\rRecord: 00000  |\r";
  std::size_t DigitsEnd = 14;  // one past the last digit
  std::size_t Length = 18;
  unsigned Count = 0;

  void Next() {
    ++Count;
    std::size_t i = DigitsEnd;
    while (i > 9 && Line[i - 1] == '9') Line[--i] = '0';
    if (i > 9) {
      ++Line[i - 1];
    } else {
      // Every digit was a 9: one digit more, a 1 in front of the zeros.
      std::memmove(Line + 10, Line + 9, Length - 9);
      Line[9] = '1';
      ++DigitsEnd;
      ++Length;
    }
    Line[DigitsEnd + 2] = "|/-\\"[Count & 3];
  }
};

// Opens `name` for appending (created when missing), as a converter opens
// its destination; -1 after a message.
int OpenDestination(const char* name) {
  const int handle = ::open(name, O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (handle < 0) std::perror(name);
  return handle;
}

// Flushes (with `flush`) and closes a destination; false after a message.
bool CloseDestination(int handle, const char* name, bool flush) {
  if ((flush && ::fsync(handle) != 0) || ::close(handle) != 0) {
    std::perror(name);
    return false;
  }
  return true;
}

// Copies PATHS_REFERENCE to the end of PATHS, one write a chunk (a
// PATHS.INI update is far below a chunk: one write).
bool AppendPaths(const char* reference_name, const char* paths_name, bool flush) {
  const int reference = ::open(reference_name, O_RDONLY);
  if (reference < 0) {
    std::perror(reference_name);
    return false;
  }
  const int paths = OpenDestination(paths_name);
  if (paths < 0) return false;
  for (;;) {
    const ssize_t n = ::read(reference, g_buffer, kChunk);
    if (n < 0) {
      std::perror(reference_name);
      return false;
    }
    if (n == 0) break;
    if (!WriteAll(paths, g_buffer, static_cast<std::size_t>(n))) {
      std::perror(paths_name);
      return false;
    }
  }
  ::close(reference);
  return CloseDestination(paths, paths_name, flush);
}

}  // namespace

int main(int argc, char** argv) {
  bool flush = false;
  int first = 1;
  if (argc > 1 && std::string_view(argv[1]) == "--flush") {
    flush = true;
    first = 2;
  }
  const int operands = argc - first;
  if (operands != 2 && operands != 4) {
    std::fprintf(stderr,
                 "usage: floor_run [--flush] REFERENCE DESTINATION [PATHS_REFERENCE PATHS]\n");
    return 2;
  }
  const char* const reference_name = argv[first];
  const char* const destination_name = argv[first + 1];
  const int reference = ::open(reference_name, O_RDONLY);
  if (reference < 0) {
    std::perror(reference_name);
    return 1;
  }
  const int destination = OpenDestination(destination_name);
  if (destination < 0) return 1;

  Progress progress;
  std::size_t kept = 0;  // the start of a line cut by the last chunk's end
  for (;;) {
    const ssize_t n = ::read(reference, g_buffer + kept, kChunk);
    if (n < 0) {
      std::perror(reference_name);
      return 1;
    }
    const std::size_t have = kept + static_cast<std::size_t>(n);
    const char* line = g_buffer;
    const char* const end = g_buffer + have;
    for (;;) {
      const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
      // At the reference's end a last line without a line break is a line
      // all the same.
      if (lf == nullptr && (n > 0 || line == end)) break;
      const char* next = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
      progress.Next();
      if (!WriteAll(1, progress.Line, progress.Length) ||
          !WriteAll(destination, line, static_cast<std::size_t>(next - line))) {
        std::perror("write");
        return 1;
      }
      line = next;
    }
    if (n == 0) break;
    kept = static_cast<std::size_t>(end - line);
    if (kept > sizeof g_buffer - kChunk) {
      std::fprintf(stderr, "%s: a line longer than %zu bytes\n", reference_name,
                   sizeof g_buffer - kChunk);
      return 1;
    }
    std::memmove(g_buffer, line, kept);
  }
  ::close(reference);
  if (!CloseDestination(destination, destination_name, flush)) return 1;
  if (operands == 4 && !AppendPaths(argv[first + 2], argv[first + 3], flush)) return 1;

  char final_line[64];
  const int length = std::snprintf(final_line, sizeof final_line,
                                   "Number of records processed: %u\n", progress.Count);
  WriteAll(1, final_line, static_cast<std::size_t>(length));
  return 0;
}
