#include "catalog/progress.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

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

// A line stepped from the one before equals the line formatted anew: from
// the first record past the carry into a sixth digit, around the carries
// into the seventh and the eleventh place, at the end of the count's range
// and past it, and for counts that are not one more than the last (the
// same again, a jump forward, a step back).
TEST(ProgressLine, SteppedLineEqualsTheFormattedOne) {
  ProgressLine line;
  std::vector<std::uint32_t> counts;
  for (std::uint32_t count = 1; count <= 100010; ++count) counts.push_back(count);
  for (std::uint32_t count = 999990; count <= 1000010; ++count) counts.push_back(count);
  for (std::uint32_t count = 999999990; count <= 1000000010; ++count) counts.push_back(count);
  for (std::uint32_t count = 4294967290u; count != 0; ++count) counts.push_back(count);
  counts.insert(counts.end(), {0, 1, 1, 19, 20, 18, 109, 110});
  for (const std::uint32_t count : counts) {
    char expected[kMaxProgressLine];
    const std::size_t length = FormatProgressLine(count, expected);
    ASSERT_EQ(StepProgressLine(line, count), std::string_view(expected, length)) << count;
  }
}

}  // namespace
}  // namespace vorlik
