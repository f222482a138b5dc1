/*
 * Compares a user's file as it was before a converter run with what the run left, and answers with
 * an empty string when the rules hold or with a text that names the broken one. The destination
 * must keep its old bytes and gain only whole catalogue lines, which are recognised by their fixed
 * columns and their CR LF. PATHS.INI is instead rebuilt from its old content and the directory
 * list, then compared byte for byte. Nothing is kept between calls, so the checks may run in any
 * order.
 */
#include "tests/fault/catalogue_checks.h"

#include <cstring>
#include <set>
#include <string_view>

namespace vorlik::testing {
namespace {

// Every catalogue line holds 142 characters before its language.
constexpr std::size_t kLanguageOffset = 142;
constexpr std::size_t kMaxLanguage = 3;

// Text that must stand at Offset, counted from 0 at the start of the line: {82, " 1 "} covers
// bytes 82 to 84.
struct Constant {
  std::size_t Offset;
  std::string_view Text;
};

// The separating blanks and the columns that no converter changes.
constexpr Constant kConstants[] = {
    {36, " "},  {41, " "},      {78, " "},   {82, " 1 "}, {85, "  "},      {87, "      "},
    {105, " "}, {113, " 255 "}, {125, "  "}, {127, " "},  {129, "    0 "}, {135, "-1     "},
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Column11: PRISMCAT writes a number of up to seven digits right-aligned, or
// "+"; DBFCAT keeps its start value.
bool Column11Fits(Converter converter, std::string_view column) {
  if (converter == Converter::kDbfcat) return column == "      0";
  if (column == "+      ") return true;
  // Blanks are skipped only ahead of the number: "     42" fits, while "   4 2 " and seven blanks
  // do not.
  std::size_t i = 0;
  while (i < column.size() && column[i] == ' ') ++i;
  if (i == column.size()) return false;
  for (; i < column.size(); ++i) {
    if (!IsDigit(column[i])) return false;
  }
  return true;
}

// True when `text` from `at` holds one catalogue line with a language of
// `language` characters.
bool LineAt(Converter converter, std::string_view text, std::size_t at, std::size_t language) {
  const std::size_t length = kLanguageOffset + language + 2;
  // `at` must not lie beyond the end of `text`, or the unsigned difference wraps. Past this test
  // the line has at least 144 bytes, so every fixed column below lies inside it.
  if (text.size() - at < length) return false;
  const std::string_view line = text.substr(at, length);
  if (line.substr(length - 2) != "\r\n") return false;
  for (const Constant& c : kConstants) {
    if (line.substr(c.Offset, c.Text.size()) != c.Text) return false;
  }
  const std::string_view memory = line.substr(79, 3);
  if (memory != "128" && memory != " 48") return false;
  if (!Column11Fits(converter, line.substr(118, 7))) return false;
  const char column13 = line[128];
  if (column13 != ' ' && !(converter == Converter::kPrismcat && column13 == 'Y')) return false;
  return true;
}

}  // namespace

// A missing file gives nullopt, which the checks keep apart from a file that is there but empty.
FileBytes FileIn(const MemoryFileSystem& fs, const std::string& name) {
  auto it = fs.Files.find(name);
  if (it == fs.Files.end()) return std::nullopt;
  return it->second;
}

std::string CheckDestination(Converter converter, const FileBytes& before, const FileBytes& after,
                             std::size_t min_lines, std::size_t max_lines) {
  if (!after) {
    if (before) return "the destination was removed";
    return min_lines == 0 ? "" : "the destination is missing";
  }
  const std::string old = before.value_or("");
  if (after->compare(0, old.size(), old) != 0 || after->size() < old.size()) {
    return "the destination lost what it held before";
  }
  const std::string_view added = std::string_view(*after).substr(old.size());
  // LineAt leaves columns such as the title unchecked, so a NUL there would otherwise pass.
  if (added.find('\0') != std::string_view::npos) return "a catalogue line holds a NUL byte";
  // Positions where a line may begin; a language of 0 to 3 characters makes
  // the split ambiguous only where a language ends in CR LF, so every
  // possible end is followed.
  std::set<std::size_t> starts = {0};
  // After `lines` rounds, `starts` holds each offset where exactly that many lines can end. Two
  // lines without a language take it from {0} to {144} to {288}, and 288 added bytes are then
  // fully used.
  for (std::size_t lines = 0;; ++lines) {
    if (lines >= min_lines && starts.count(added.size()) != 0) return "";
    if (lines == max_lines || starts.empty()) break;
    std::set<std::size_t> next;
    for (std::size_t at : starts) {
      for (std::size_t language = 0; language <= kMaxLanguage; ++language) {
        if (LineAt(converter, added, at, language))
          next.insert(at + kLanguageOffset + language + 2);
      }
    }
    starts = std::move(next);
  }
  return "the destination does not end in " + std::to_string(min_lines) + " to " +
         std::to_string(max_lines) + " whole catalogue lines after its old content (" +
         std::to_string(added.size()) + " bytes added)";
}

std::string CheckPathsIni(const FileBytes& before, const FileBytes& after, bool complete,
                          const GameDirList& dirs) {
  if (!complete) {
    if (before == after) return "";
    // A failed run may leave a PATHS.INI that it created, provided it is still empty.
    if (!before && after == std::string()) return "";
    return "PATHS.INI changed although the run failed";
  }
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < dirs.Count; ++i) {
    // The length is read to one character past the limit at most, enough to tell an entry that is
    // too long.
    const std::string_view entry(dirs.Entries[i], strnlen(dirs.Entries[i], kMaxGameDirLength + 1));
    if (entry.size() > kMaxGameDirLength) return "a directory of more than 67 characters";
    for (char c : entry) {
      if (c >= 'a' && c <= 'z') return "a directory that is not upper-cased";
    }
    if (!seen.insert(entry).second) return "a directory listed twice";
  }
  if (!after) return "PATHS.INI is missing after a complete run";
  std::string expected = before.value_or("");
  // One closing 0x1A, the DOS end-of-file mark, is dropped even when no directory follows. Old
  // content "A" plus that mark becomes "A", then CR LF, then the GameDir lines.
  if (!expected.empty() && expected.back() == '\x1A') expected.pop_back();
  if (dirs.Count > 0 && !expected.empty() && expected.back() != '\n') expected += "\r\n";
  for (std::size_t i = 0; i < dirs.Count; ++i) {
    expected += "GameDir                = ";
    expected += dirs.Entries[i];
    expected += "\r\n";
  }
  if (*after != expected) return "PATHS.INI is not its old content followed by the GameDir lines";
  return "";
}

}  // namespace vorlik::testing
