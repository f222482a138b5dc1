// The check of the destination names where new lines first differ from
// catalogue lines, so that a broken line is found at a glance.
#include "tests/support/catalogue_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/catalogue_line.h"

namespace vorlik::testing {
namespace {

TEST(CheckDestination, NamesTheOffsetAndColumnOfTheFirstDifference) {
  const std::string old = "an old line\r\n";  // 13 bytes
  const std::string good = Line({.Title = "Tin Harbour", .FileName = "HARBOUR.TAP"});
  std::string wrong_column10 = good;
  wrong_column10[116] = '6';
  std::string wrong_blank = good;
  wrong_blank[36] = 'x';
  struct Case {
    const char* What;
    std::string Added;
    std::size_t MinLines;
    std::string Problem;  // after "... whole catalogue lines after its old content: "
  };
  const Case cases[] = {
      {"two good lines", good + good, 2, ""},
      {"a byte of Column10", good + wrong_column10, 2,
       "new line 2 differs at offset 276 of the destination, byte 116 of the line, in Column10"},
      {"the blank after the title", wrong_blank, 1,
       "new line 1 differs at offset 49 of the destination, byte 36 of the line, in the blank "
       "before Year"},
      {"a line cut short", good.substr(0, 100), 1,
       "new line 1 differs at offset 113 of the destination, byte 100 of the line, in FileName"},
      {"a line too few", good, 2, "1 whole lines were added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string problem =
        CheckDestination(Converter::kPrismcat, old, old + c.Added, c.MinLines, 2);
    if (c.Problem.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem, "the destination does not end in " + std::to_string(c.MinLines) +
                             " to 2 whole catalogue lines after its old content: " + c.Problem);
    }
  }
}

}  // namespace
}  // namespace vorlik::testing
