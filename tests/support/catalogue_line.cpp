/*
 * Blanks pad each column to its width, but a longer value is not cut: a Title of 37 characters
 * moves every later column one byte right.
 */
#include "tests/support/catalogue_line.h"

#include <cstdio>

namespace vorlik::testing {

std::string Line(const LineColumns& c) {
  char line[200];
  std::snprintf(
      line, sizeof line,
      "%-36s %-4s %-36s %-3s %s %s %-5s %-12s %-7s %-3s %-7s %s %s %-4s %-2s %s %s %s\r\n",
      c.Title.c_str(), c.Year.c_str(), c.Publisher.c_str(), c.Memory.c_str(), "1", " ", "     ",
      c.FileName.c_str(), c.ProgramType.c_str(), "255", c.Column11.c_str(), " ", c.Column13.c_str(),
      "   0", "-1", " ", " ", c.Language.c_str());
  return line;
}

}  // namespace vorlik::testing
