/*
 * Joins arguments into one line and splits such a line again, the split undoing the quoting of the
 * join. The first element takes simpler rules in both directions, because backslashes escape
 * nothing in a program name.
 */
#include "launcher/windows_command_line.h"

#include <cstddef>

#include "launcher/command_tail.h"

namespace vorlik {
namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t';
}

bool NeedsQuotes(std::string_view text) {
  if (text.empty()) return true;
  for (char c : text) {
    // Wider than IsSeparator: CommandTail would end a bare name at a line feed, although
    // SplitCommandLine would not.
    if (c == '"' || IsCommandLineSpace(c)) return true;
  }
  return false;
}

void AppendProgramName(std::string_view name, std::string& out) {
  const bool quoted = NeedsQuotes(name);
  if (quoted) out += '"';
  for (char c : name) {
    if (c != '"') out += c;
  }
  if (quoted) out += '"';
}

void AppendArgument(std::string_view arg, std::string& out) {
  if (!NeedsQuotes(arg)) {
    out += arg;
    return;
  }
  out += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // The backslashes held back are doubled and one more escapes the quote: one before it
      // becomes three.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Without the doubling, a trailing backslash would escape the closing quote.
  out.append(backslashes * 2, '\\');
  out += '"';
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i == 0) {
      AppendProgramName(args[i], line);
    } else {
      line += ' ';
      AppendArgument(args[i], line);
    }
  }
  return line;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t pos = 0;
  const std::size_t end = line.size();

  // The program name: quotes toggle, nothing is escaped.
  std::string name;
  bool in_quotes = false;
  for (; pos < end; ++pos) {
    const char c = line[pos];
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && IsSeparator(c)) {
      break;
    } else {
      name += c;
    }
  }
  // Added even when empty, so the result has at least one element and args[0] exists.
  args.push_back(name);

  for (;;) {
    while (pos < end && IsSeparator(line[pos])) ++pos;
    if (pos == end) break;
    std::string arg;
    in_quotes = false;
    while (pos < end) {
      std::size_t backslashes = 0;
      while (pos < end && line[pos] == '\\') {
        ++backslashes;
        ++pos;
      }
      if (pos < end && line[pos] == '"') {
        // Three backslashes and a quote give one backslash and a literal quote; two give one
        // backslash and a toggle.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (in_quotes && pos + 1 < end && line[pos + 1] == '"') {
          arg += '"';
          // Skips the first quote of the pair; the stretch stays open.
          ++pos;
        } else {
          in_quotes = !in_quotes;
        }
        ++pos;
        continue;
      }
      arg.append(backslashes, '\\');
      if (pos == end || (!in_quotes && IsSeparator(line[pos]))) break;
      arg += line[pos];
      ++pos;
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace vorlik
