/*
 * Scans the name with a quote toggle, then skips white space, and returns a view into the caller's
 * text.
 */
#include "launcher/command_tail.h"

#include <cstddef>

namespace vorlik {

bool IsCommandLineSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

std::string_view CommandTail(std::string_view command_line) {
  std::size_t pos = 0;
  bool in_quotes = false;
  while (pos < command_line.size()) {
    const char c = command_line[pos];
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && IsCommandLineSpace(c)) {
      break;
    }
    ++pos;
  }
  while (pos < command_line.size() && IsCommandLineSpace(command_line[pos])) ++pos;
  // With nothing left, pos equals size(), which substr accepts and answers with an empty view.
  return command_line.substr(pos);
}

}  // namespace vorlik
