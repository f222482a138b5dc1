#include "catalog/progress.h"

#include <string_view>

#include "platform/console.h"

namespace vorlik {

std::size_t FormatProgressLine(std::uint32_t count, char (&line)[kMaxProgressLine]) {
  constexpr std::string_view kStart = "\rRecord: ";
  std::size_t length = 0;
  for (char c : kStart) line[length++] = c;

  // Digits from the right, then at least five of them, zero-filled as %05u.
  char digits[10];
  std::size_t n = 0;
  std::uint32_t rest = count;
  do {
    digits[n++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  for (std::size_t pad = n; pad < 5; ++pad) line[length++] = '0';
  while (n > 0) line[length++] = digits[--n];

  line[length++] = ' ';
  line[length++] = ' ';
  line[length++] = "|/-\\"[count & 3];
  line[length++] = '\r';
  return length;
}

void ShowProgress(std::uint32_t count) {
  char line[kMaxProgressLine];
  Print(std::string_view(line, FormatProgressLine(count, line)));
  FlushOutput();
}

}  // namespace vorlik
