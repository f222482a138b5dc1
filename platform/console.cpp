#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace vorlik {
namespace {

// Standard output waits in a fixed buffer: printing allocates nothing, so a
// run that meets a lack of memory still prints and reports it. A text that
// does not fit behind what waits has that flushed first; a text larger than
// the whole buffer goes straight out. The programs flush at least once per
// record, far below the buffer's size.
constexpr std::size_t kOutputBufferSize = 16 * 1024;
char g_pending_output[kOutputBufferSize];
std::size_t g_pending_length = 0;
// The last byte handed to standard output was a carriage return: a progress
// line stands on the console, waiting to be overwritten by the next one.
bool g_progress_line_open = false;

void WriteAll(int handle, std::string_view text) {
  // Console output has no failure report of its own: a closed or full
  // console must not change what the run does to the user's files.
  while (!text.empty()) {
    long n = Files().Write(handle, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void WriteOutput(std::string_view text) {
  g_progress_line_open = text.back() == '\r';
  WriteAll(kStdoutHandle, text);
}

// The length that vsnprintf left in a buffer of `size` bytes for a text of
// `n` bytes (negative: none), cut to the buffer.
std::size_t FormattedLength(int n, std::size_t size) {
  if (n <= 0) return 0;
  return static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : size - 1;
}

}  // namespace

void Print(std::string_view text) {
  if (text.empty()) return;
  if (text.size() > kOutputBufferSize - g_pending_length) FlushOutput();
  if (text.size() > kOutputBufferSize) {
    WriteOutput(text);
    return;
  }
  std::memcpy(g_pending_output + g_pending_length, text.data(), text.size());
  g_pending_length += text.size();
}

void PrintF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  std::size_t room = kOutputBufferSize - g_pending_length;
  int n = std::vsnprintf(g_pending_output + g_pending_length, room, format, args);
  if (n >= 0 && static_cast<std::size_t>(n) >= room && g_pending_length > 0) {
    // Formatted again behind nothing: the waiting text goes out first.
    FlushOutput();
    room = kOutputBufferSize;
    n = std::vsnprintf(g_pending_output, room, format, again);
  }
  va_end(again);
  va_end(args);
  // No format of the programs comes near the buffer's size; a longer text
  // would be cut to it.
  g_pending_length += FormattedLength(n, room);
}

void FlushOutput() {
  if (g_pending_length == 0) return;
  const std::size_t length = g_pending_length;
  g_pending_length = 0;
  WriteOutput(std::string_view(g_pending_output, length));
}

void PrintNow(std::string_view text) {
  if (g_pending_length == 0 && !text.empty()) {
    WriteOutput(text);
    return;
  }
  Print(text);
  FlushOutput();
}

void PrintError(std::string_view text) {
  FlushOutput();
  // On a terminal the message would overwrite the progress line and with it
  // the count of records that went in. Files and pipes get the progress
  // bytes alone, as the programs have always written them.
  if (g_progress_line_open && Files().IsTerminal(kStdoutHandle)) {
    WriteAll(kStdoutHandle, "\n");
    g_progress_line_open = false;
  }
  WriteAll(kStderrHandle, text);
}

void PrintErrorF(const char* format, ...) {
  // A warning is a line; a longer one is cut to the buffer.
  char text[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  PrintError(std::string_view(text, FormattedLength(n, sizeof text)));
}

void ResetConsole() {
  g_pending_length = 0;
  g_progress_line_open = false;
}

}  // namespace vorlik
