// The floor of a conversion: the system calls that a converter cannot
// avoid and nothing else. It reads a catalogue that a converter wrote
// (REFERENCE) and, for each of its lines, writes the progress line to
// standard output with one write and appends the line to DESTINATION with
// one write, then prints the count, as the converters do:
//   floor_run REFERENCE DESTINATION
// Everything a converter does besides (reading its sources, looking up,
// formatting) is what its time above this floor is spent on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool WriteAll(int handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(handle, bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_run REFERENCE DESTINATION\n");
    return 2;
  }
  const int reference = ::open(argv[1], O_RDONLY);
  struct stat st;
  if (reference < 0 || ::fstat(reference, &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> text(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  while (have < text.size()) {
    const ssize_t n = ::read(reference, text.data() + have, text.size() - have);
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(reference);

  const int destination = ::open(argv[2], O_RDWR | O_APPEND | O_CREAT, 0666);
  if (destination < 0) {
    std::perror(argv[2]);
    return 1;
  }
  unsigned count = 0;
  const char* line = text.data();
  const char* const end = text.data() + have;
  while (line < end) {
    const void* lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    const char* next = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
    ++count;
    char progress[32];
    const int length =
        std::snprintf(progress, sizeof progress, "\rRecord: %05u  %c\r", count, "|/-\\"[count & 3]);
    if (!WriteAll(1, progress, static_cast<std::size_t>(length)) ||
        !WriteAll(destination, line, static_cast<std::size_t>(next - line))) {
      std::perror("write");
      return 1;
    }
    line = next;
  }
  ::close(destination);
  char final_line[64];
  const int length =
      std::snprintf(final_line, sizeof final_line, "Number of records processed: %u\n", count);
  WriteAll(1, final_line, static_cast<std::size_t>(length));
  return 0;
}
