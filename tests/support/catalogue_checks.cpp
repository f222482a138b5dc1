#include "tests/support/catalogue_checks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

namespace vorlik::testing {
namespace {

// Every catalogue line holds 142 characters before its language.
constexpr std::size_t kLanguageOffset = 142;
constexpr std::size_t kMaxLanguage = 3;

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
  std::size_t i = 0;
  while (i < column.size() && column[i] == ' ') ++i;
  if (i == column.size()) return false;
  for (; i < column.size(); ++i) {
    if (!IsDigit(column[i])) return false;
  }
  return true;
}

// The columns of a catalogue line by their first byte; a null name is the
// blank between two columns.
struct ColumnStart {
  std::size_t Offset;
  const char* Name;
};
constexpr ColumnStart kColumns[] = {
    {0, "Title"},         {36, nullptr},  {37, "Year"},      {41, nullptr},
    {42, "Publisher"},    {78, nullptr},  {79, "Memory"},    {82, nullptr},
    {83, "Column5"},      {84, nullptr},  {85, "Column6"},   {86, nullptr},
    {87, "Column7"},      {92, nullptr},  {93, "FileName"},  {105, nullptr},
    {106, "ProgramType"}, {113, nullptr}, {114, "Column10"}, {117, nullptr},
    {118, "Column11"},    {125, nullptr}, {126, "Column12"}, {127, nullptr},
    {128, "Column13"},    {129, nullptr}, {130, "Column14"}, {134, nullptr},
    {135, "Column15"},    {137, nullptr}, {138, "Column16"}, {139, nullptr},
    {140, "Column17"},    {141, nullptr}, {142, "Language"},
};

// The `size` bytes of `text` from `offset`, as many of them as there are.
std::string_view Part(std::string_view text, std::size_t offset, std::size_t size) {
  return offset < text.size() ? text.substr(offset, size) : std::string_view();
}

// What byte `at` of a line with a language of `language` characters is.
std::string ColumnName(std::size_t at, std::size_t language) {
  if (at >= kLanguageOffset + language) return "the CR LF at its end";
  std::size_t i = std::size(kColumns) - 1;
  while (kColumns[i].Offset > at) --i;
  if (kColumns[i].Name != nullptr) return kColumns[i].Name;
  return std::string("the blank before ") + kColumns[i + 1].Name;
}

// The first byte of `line` that a catalogue line with a language of
// `language` characters cannot hold there, or npos when it is one. A line
// cut short differs at its end.
std::size_t FirstMismatch(Converter converter, std::string_view line, std::size_t language) {
  const std::size_t length = kLanguageOffset + language + 2;
  std::size_t first = line.size() < length ? line.size() : std::string_view::npos;
  line = line.substr(0, length);
  // A column is judged only where the line holds all of it.
  const auto differs_at = [&](std::size_t offset, bool fits, std::size_t size) {
    if (!fits && offset + size <= line.size()) first = std::min(first, offset);
  };
  const auto text_at = [&](std::size_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && offset + i < line.size(); ++i) {
      if (line[offset + i] != text[i]) return differs_at(offset + i, false, 1);
    }
  };
  for (const Constant& c : kConstants) text_at(c.Offset, c.Text);
  const std::string_view memory = Part(line, 79, 3);
  differs_at(79, memory == "128" || memory == " 48", 3);
  differs_at(118, Column11Fits(converter, Part(line, 118, 7)), 7);
  const std::string_view column13 = Part(line, 128, 1);
  differs_at(128, column13 == " " || (converter == Converter::kPrismcat && column13 == "Y"), 1);
  text_at(length - 2, "\r\n");
  return first;
}

// Where the lines added after `old_size` bytes first differ from catalogue
// lines: each line taken with the language that its CR LF ends, or the
// longest one where no CR LF is in a language's place.
std::string FirstDifference(Converter converter, std::size_t old_size, std::string_view added) {
  std::size_t at = 0;
  std::size_t line = 1;
  for (; at < added.size(); ++line) {
    const std::string_view rest = added.substr(at);
    std::size_t language = 0;
    while (language < kMaxLanguage && Part(rest, kLanguageOffset + language, 2) != "\r\n") {
      ++language;
    }
    const std::size_t mismatch = FirstMismatch(converter, rest, language);
    if (mismatch != std::string_view::npos) {
      return "new line " + std::to_string(line) + " differs at offset " +
             std::to_string(old_size + at + mismatch) + " of the destination, byte " +
             std::to_string(mismatch) + " of the line, in " + ColumnName(mismatch, language);
    }
    at += kLanguageOffset + language + 2;
  }
  return std::to_string(line - 1) + " whole lines were added";
}

}  // namespace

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
  const std::size_t nul = added.find('\0');
  if (nul != std::string_view::npos) {
    return "a NUL byte at offset " + std::to_string(old.size() + nul) + " of the destination";
  }
  // Positions where a line may begin; a language of 0 to 3 characters makes
  // the split ambiguous only where a language ends in CR LF, so every
  // possible end is followed.
  std::set<std::size_t> starts = {0};
  for (std::size_t lines = 0;; ++lines) {
    if (lines >= min_lines && starts.count(added.size()) != 0) return "";
    if (lines == max_lines || starts.empty()) break;
    std::set<std::size_t> next;
    for (std::size_t at : starts) {
      for (std::size_t language = 0; language <= kMaxLanguage; ++language) {
        if (FirstMismatch(converter, added.substr(at), language) == std::string_view::npos)
          next.insert(at + kLanguageOffset + language + 2);
      }
    }
    starts = std::move(next);
  }
  return "the destination does not end in " + std::to_string(min_lines) + " to " +
         std::to_string(max_lines) + " whole catalogue lines after its old content: " +
         FirstDifference(converter, old.size(), added);
}

std::string CheckPathsIni(const FileBytes& before, const FileBytes& after, bool complete,
                          const GameDirList& dirs) {
  if (!complete) {
    if (before == after) return "";
    if (!before && after == std::string()) return "";
    return "PATHS.INI changed although the run failed";
  }
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < dirs.Count; ++i) {
    const std::string_view entry(dirs.Entries[i], strnlen(dirs.Entries[i], 68));
    if (entry.size() > 67) return "a directory of more than 67 characters";
    for (char c : entry) {
      if (c >= 'a' && c <= 'z') return "a directory that is not upper-cased";
    }
    if (!seen.insert(entry).second) return "a directory listed twice";
  }
  if (!after) return "PATHS.INI is missing after a complete run";
  std::string expected = before.value_or("");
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
