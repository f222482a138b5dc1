// Standard output and standard error of a converter.
//
// Standard output is collected in a buffer and handed to the system when it
// is flushed; standard error is written at once, unbuffered, after standard
// output has been flushed so that combined output keeps the order of events.
// Both go through the file-system seam (handles 1 and 2).
#pragma once

#include <string_view>

namespace vorlik {

void Print(std::string_view text);
// printf-style formatting into standard output.
void PrintF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FlushOutput();
// Prints `text` and flushes standard output: in one write with what waits
// before it, or on its own when nothing does.
void PrintNow(std::string_view text);

// Flushes standard output, then writes `text` to standard error.
void PrintError(std::string_view text);
void PrintErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Drops whatever standard output holds unflushed (for in-process reruns).
void ResetConsole();

}  // namespace vorlik
