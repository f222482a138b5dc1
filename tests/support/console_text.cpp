/*
 * Each text is built whole, for comparing with captured output.
 */
#include "tests/support/console_text.h"

#include <cstdio>

namespace vorlik::testing {

std::string Progress(unsigned count) {
  std::string out;
  for (unsigned i = 1; i <= count; ++i) {
    char line[32];
    // The low two bits choose the mark: record 1 shows /, record 4 shows |.
    std::snprintf(line, sizeof line, "\rRecord: %05u  %c\r", i, "|/-\\"[i & 3]);
    out += line;
  }
  return out;
}

std::string Final(unsigned count) {
  return "Number of records processed: " + std::to_string(count) + "\n";
}

}  // namespace vorlik::testing
