// The progress line that both converters rewrite for every converted record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlik {

// Longest progress line: "\rRecord: " + up to 10 digits + "  " + spinner + "\r".
inline constexpr std::size_t kMaxProgressLine = 24;

// Formats "\rRecord: %05u  %c\r" for `count`, the spinner character taken
// from "|/-\\" at index (count AND 3), into `line`; returns its length. Built
// by hand: it runs once per record, and a printf there costs more than the
// rest of the record's conversion.
std::size_t FormatProgressLine(std::uint32_t count, char (&line)[kMaxProgressLine]);

// The progress line last made. A run counts its records one by one, so
// each line is the one before with its last digit stepped and the spinner
// turned; only a carry out of the last digit formats the line anew.
struct ProgressLine {
  std::uint32_t Count = 0;  // the count that Text shows
  std::size_t Length = 0;   // 0: no line made yet
  char Text[kMaxProgressLine] = {};
};

// Makes `line` the progress line for `count` (as FormatProgressLine gives
// it) and returns its text, valid until the next call.
std::string_view StepProgressLine(ProgressLine& line, std::uint32_t count);

// Shows the progress line for `count` on standard output and flushes it.
void ShowProgress(ProgressLine& line, std::uint32_t count);

}  // namespace vorlik
