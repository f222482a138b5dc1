#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/file_system.h"

namespace vorlik {
namespace {

std::string g_pending_output;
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

std::string FormatV(const char* format, va_list args) {
  char small[256];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

}  // namespace

void Print(std::string_view text) {
  g_pending_output.append(text);
}

void PrintF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  g_pending_output += FormatV(format, args);
  va_end(args);
}

void FlushOutput() {
  if (g_pending_output.empty()) return;
  g_progress_line_open = g_pending_output.back() == '\r';
  WriteAll(kStdoutHandle, g_pending_output);
  g_pending_output.clear();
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
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  PrintError(text);
}

void ResetConsole() {
  g_pending_output.clear();
  g_progress_line_open = false;
}

}  // namespace vorlik
