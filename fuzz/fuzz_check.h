// Ends the fuzzer's process with a report when an invariant does not hold,
// so that libFuzzer records the input as a finding.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalogue_output.h"
#include "catalog/game_dir_list.h"
#include "tests/support/catalogue_checks.h"
#include "tests/support/console_text.h"
#include "tests/support/memory_file_system.h"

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
// or 0x1A in its columns, only the CR LF that ends it. Each line is taken
// at its own length (142 bytes before the language, whose CR LF ends it),
// so that a CR LF pair inside a column is caught as well as a lone byte.
inline std::string CheckNewLinesHaveNoLineBreaks(const std::optional<std::string>& before,
                                                 const std::optional<std::string>& after) {
  constexpr std::size_t kLanguageOffset = 142;
  constexpr std::size_t kMaxLanguage = 3;
  if (!after) return "";
  std::string_view added(*after);
  added.remove_prefix(before ? std::min(before->size(), added.size()) : 0);
  // The `size` bytes from `at`, as many of them as there are.
  const auto part = [&added](std::size_t at, std::size_t size) {
    return at < added.size() ? added.substr(at, size) : std::string_view();
  };
  while (!added.empty()) {
    std::size_t language = 0;
    while (language < kMaxLanguage && part(kLanguageOffset + language, 2) != "\r\n") ++language;
    const std::size_t end = kLanguageOffset + language;
    // An unfinished or misshapen line: CheckDestination's to report.
    if (part(end, 2) != "\r\n") return "";
    for (std::size_t i = 0; i < end; ++i) {
      if (IsLineBreak(added[i])) return "a CR, LF or 0x1A inside a catalogue line's columns";
    }
    added.remove_prefix(end + 2);
  }
  return "";
}

// Standard output of a complete run: one progress line for each record, in
// the order of the count, and at the end the count of the records that went
// in, the number of lines the destination received.
inline std::string CheckCompleteRunOutput(const std::string& out, std::uint32_t count) {
  constexpr std::string_view kProgressStart = "\rRecord: ";
  const std::string progress = testing::Progress(count);
  const std::size_t first = out.find(kProgressStart);
  if (count > 0 &&
      (first == std::string::npos || out.compare(first, progress.size(), progress) != 0))
    return "the progress lines do not count the records one by one";
  const std::size_t after = first == std::string::npos ? first : first + progress.size();
  if (after != std::string::npos && out.find(kProgressStart, after) != std::string::npos)
    return "more progress lines than records";
  const std::string last = testing::Final(count);
  if (out.size() < last.size() || out.compare(out.size() - last.size(), last.size(), last) != 0)
    return "standard output does not end with \"" + last.substr(0, last.size() - 1) + "\"";
  return "";
}

// A failed run whose message `err` begins with one of `early` ended before
// it opened `name`, which it must have left as it was: not created, not
// changed. PATHS.INI is opened only at the end: a missing one may be left
// behind empty only by a failure to open or write it.
inline std::string CheckNothingLeftBeforeOpen(const std::string& err,
                                              const std::vector<std::string_view>& early,
                                              const std::string& name,
                                              const testing::MemoryFileSystem& before,
                                              const testing::MemoryFileSystem& after) {
  using testing::FileIn;
  const auto begins_with = [&err](std::string_view prefix) {
    return err.compare(0, prefix.size(), prefix) == 0;
  };
  if (std::any_of(early.begin(), early.end(), begins_with) &&
      FileIn(before, name) != FileIn(after, name)) {
    return name + " was touched by a run that ended before opening it: " + err;
  }
  if (!FileIn(before, "PATHS.INI") && FileIn(after, "PATHS.INI") &&
      !begins_with("Open paths file") && !begins_with("Write paths file")) {
    return "PATHS.INI was created by a run that failed before it: " + err;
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

// What a converter run that ended with `code` after `count` records leaves,
// however it ended: an exit code of 0 or 1, no file open, the destination
// `destination` with its old content and whole lines after it (every record's
// after a complete run; the line of the record in progress may be missing
// after a failure), PATHS.INI as CheckPathsIni says, and no line break inside
// a column or a directory. A failed close of PATHS.INI (`paths_close_failed`)
// comes after every byte was handed over: the file then holds either.
// VORLIK_FUZZ_SHOW prints how the run ended.
inline void RequireWholeFiles(testing::Converter converter, const std::string& destination,
                              const testing::MemoryFileSystem& before,
                              const testing::MemoryFileSystem& after, int code, std::uint32_t count,
                              bool paths_close_failed = false) {
  using testing::FileIn;
  if (std::getenv("VORLIK_FUZZ_SHOW") != nullptr) {
    std::fprintf(stderr, "exit %d, %u records, standard error: %s\n", code, count,
                 after.Err.c_str());
  }
  Require(code == 0 || code == 1, "exit code " + std::to_string(code));
  Require(after.OpenHandleCount() == 0, "a file is left open");
  RequireEmpty(testing::CheckDestination(converter, FileIn(before, destination),
                                         FileIn(after, destination),
                                         code == 0 || count == 0 ? count : count - 1, count));
  const auto check_paths = [&](bool complete) {
    return testing::CheckPathsIni(FileIn(before, "PATHS.INI"), FileIn(after, "PATHS.INI"), complete,
                                  Catalogue().GameDirs);
  };
  std::string paths = check_paths(code == 0);
  if (!paths.empty() && paths_close_failed) paths = check_paths(true);
  RequireEmpty(paths);
  RequireEmpty(
      CheckNewLinesHaveNoLineBreaks(FileIn(before, destination), FileIn(after, destination)));
  RequireEmpty(CheckDirsHaveNoLineBreaks(Catalogue().GameDirs));
}

}  // namespace vorlik::fuzz
