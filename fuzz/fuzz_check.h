// Ends the fuzzer's process with a report when an invariant does not hold,
// so that libFuzzer records the input as a finding.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/game_dir_list.h"

namespace vorlik::fuzz {

inline void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "\nINVARIANT BROKEN: %s\n", what.c_str());
  std::abort();
}

// For the checks that return an empty text when all is well.
inline void RequireEmpty(const std::string& problem) {
  Require(problem.empty(), problem);
}

// The bytes that start a line or end the file early for a DOS reader.
inline bool IsLineBreak(char c) {
  return c == '\r' || c == '\n' || c == '\x1A';
}

// The catalogue lines a run added after the old content: none holds CR, LF
// or 0x1A in its columns, only the CR LF that ends it.
inline std::string CheckNewLinesHaveNoLineBreaks(const std::optional<std::string>& before,
                                                 const std::optional<std::string>& after) {
  if (!after) return "";
  std::string_view added(*after);
  added.remove_prefix(before ? std::min(before->size(), added.size()) : 0);
  while (!added.empty()) {
    const std::size_t end = added.find("\r\n");
    if (end == std::string_view::npos)
      return "";  // an unfinished line: CheckDestination's to report
    for (std::size_t i = 0; i < end; ++i) {
      if (IsLineBreak(added[i])) return "a CR, LF or 0x1A inside a catalogue line's columns";
    }
    added.remove_prefix(end + 2);
  }
  return "";
}

// No directory text holds CR, LF or 0x1A.
inline std::string CheckDirsHaveNoLineBreaks(const GameDirList& dirs) {
  for (std::size_t i = 0; i < dirs.Count; ++i) {
    for (const char* c = dirs.Entries[i]; *c != '\0'; ++c) {
      if (IsLineBreak(*c)) return "a CR, LF or 0x1A inside a GameDir text";
    }
  }
  return "";
}

}  // namespace vorlik::fuzz
