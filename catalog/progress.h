// The progress line that both converters rewrite for every converted record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

// Longest progress line: "\rRecord: " + up to 10 digits + "  " + spinner + "\r".
inline constexpr std::size_t kMaxProgressLine = 24;

// Formats "\rRecord: %05u  %c\r" for `count`, the spinner character taken
// from "|/-\\" at index (count AND 3), into `line`; returns its length. Built
// by hand: it runs once per record, and a printf there costs more than the
// rest of the record's conversion.
std::size_t FormatProgressLine(std::uint32_t count, char (&line)[kMaxProgressLine]);

// Shows the progress line for `count` on standard output and flushes it.
void ShowProgress(std::uint32_t count);

}  // namespace vorlik
