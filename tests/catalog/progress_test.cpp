#include "catalog/progress.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace vorlik {
namespace {

// The hand-built line must equal the printf template it replaces, at the
// widths where the zero fill ends, where the count outgrows 16 bits, and at
// every count of digits from five to ten (odd and even, as the digits go
// in pairs).
TEST(ProgressLine, EqualsThePrintfTemplate) {
  const std::uint32_t counts[] = {0,         1,         2,         3,          4,          9,
                                  10,        99,        100,       99999,      100000,     65535,
                                  65536,     999999,    1000000,   1234567,    12345678,   99999999,
                                  100000000, 123456789, 999999999, 1000000000, 4294967295u};
  for (std::uint32_t count : counts) {
    char expected[64];
    int n =
        std::snprintf(expected, sizeof expected, "\rRecord: %05u  %c\r", count, "|/-\\"[count & 3]);
    char line[kMaxProgressLine];
    const std::size_t length = FormatProgressLine(count, line);
    EXPECT_EQ(std::string(line, length), std::string(expected, static_cast<std::size_t>(n)))
        << count;
  }
}

TEST(ProgressLine, ShowsTheLiteralLineForSmallCounts) {
  char line[kMaxProgressLine];
  EXPECT_EQ(std::string(line, FormatProgressLine(6, line)), "\rRecord: 00006  -\r");
  EXPECT_EQ(std::string(line, FormatProgressLine(7, line)), "\rRecord: 00007  \\\r");
}

}  // namespace
}  // namespace vorlik
