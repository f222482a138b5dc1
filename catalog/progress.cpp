#include "catalog/progress.h"

#include <cstring>
#include <string_view>

#include "platform/console.h"

namespace vorlik {

namespace {

// "00" to "99": two digits a step, half the divisions of one at a time.
constexpr struct DigitPairs {
  char Of[200];
  constexpr DigitPairs() : Of() {
    for (int i = 0; i < 100; ++i) {
      Of[2 * i] = static_cast<char>('0' + i / 10);
      Of[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
} kDigitPairs;

}  // namespace

std::size_t FormatProgressLine(std::uint32_t count, char (&line)[kMaxProgressLine]) {
  constexpr char kStart[] = "\rRecord: ";
  constexpr std::size_t kStartLength = sizeof kStart - 1;
  std::memcpy(line, kStart, kStartLength);

  // At least five digits, zero-filled as %05u: how many first, then each
  // pair from the right; the zeros of the fill come out of the count's
  // quotient reaching 0.
  std::size_t digits = 5;
  for (std::uint32_t above = count / 100000; above != 0; above /= 10) ++digits;
  std::size_t at = kStartLength + digits;
  std::uint32_t rest = count;
  for (; at >= kStartLength + 2; at -= 2) {
    std::memcpy(line + at - 2, &kDigitPairs.Of[2 * (rest % 100)], 2);
    rest /= 100;
  }
  if (at > kStartLength) line[kStartLength] = static_cast<char>('0' + rest % 10);

  std::size_t length = kStartLength + digits;
  line[length++] = ' ';
  line[length++] = ' ';
  line[length++] = "|/-\\"[count & 3];
  line[length++] = '\r';
  return length;
}

std::string_view StepProgressLine(ProgressLine& line, std::uint32_t count) {
  bool stepped = false;
  if (line.Length != 0 && std::uint64_t{line.Count} + 1 == count) {
    // The line ends in the last digit, two blanks, the spinner and a CR.
    char& last_digit = line.Text[line.Length - 5];
    if (last_digit != '9') {
      ++last_digit;
      line.Text[line.Length - 2] = "|/-\\"[count & 3];
      stepped = true;
    }
  }
  if (!stepped) line.Length = FormatProgressLine(count, line.Text);
  line.Count = count;
  return {line.Text, line.Length};
}

void ShowProgress(ProgressLine& line, std::uint32_t count) {
  PrintNow(StepProgressLine(line, count));
}

}  // namespace vorlik
