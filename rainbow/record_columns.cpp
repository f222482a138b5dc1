/*
 * Turns single fields of a main record into NUL-terminated text in the caller's fixed-size arrays.
 * The functions share no state, so they can be called in any order. Numbers are range-checked
 * before they are formatted, so none outgrows its column.
 */
#include "rainbow/record_columns.h"

#include <cstdio>
#include <cstring>

#include "catalog/text_column.h"

namespace vorlik {
namespace {

constexpr std::size_t kBaseWidth = 8;
constexpr std::size_t kMaxExtension = 4;  // the dot and three characters
constexpr std::size_t kFileNameWidth = 12;

}  // namespace

void FormatYear(std::uint16_t year_number, char (&year)[5]) {
  if (year_number > 9999) {
    SetColumn(year, "1982");
  } else if (year_number == 0) {
    SetColumn(year, "    ");
  } else {
    std::snprintf(year, sizeof year, "%4d", static_cast<int>(year_number));
  }
}

void FormatMemory(std::uint8_t memory_code, char (&memory)[5]) {
  const bool is_128k = memory_code == 1 || memory_code == 3 || memory_code == 4;
  SetColumn(memory, is_128k ? "128" : " 48");
}

void FormatColumn11(std::uint32_t number, char (&column)[8]) {
  if (number > 9999999) {
    SetColumn(column, "+");
  } else {
    std::snprintf(column, sizeof column, "%7ld", static_cast<long>(number));
  }
}

void FormatColumn13(std::uint32_t flags, char (&column)[2]) {
  SetColumn(column, (flags & 0x3C6u) != 0 ? "Y" : " ");
}

void SplitFileName(const unsigned char* name, std::uint8_t length, char (&file_name)[13]) {
  const std::size_t n = length > kFileNameWidth ? kFileNameWidth : length;
  std::size_t dot = 0;
  // Runs from the last character down to position 1, so a leading dot is never found and `dot` 0
  // can stand for "no dot"; lengths 0 and 1 skip the loop.
  for (std::size_t i = n; i-- > 1;) {
    if (name[i] == '.') {
      dot = i;
      break;
    }
  }
  if (dot == 0) {
    std::memcpy(file_name, name, n);
    file_name[n] = '\0';
  } else {
    // The blanks fill the gap between a short base and position 8, and what a short extension
    // leaves: "GAME.TAPE" has its dot at 4, its 5 remaining characters are cut to 4, giving "GAME
    // .TAP".
    std::memset(file_name, ' ', kFileNameWidth);
    std::memcpy(file_name, name, dot);
    std::size_t extension = n - dot;
    if (extension > kMaxExtension) extension = kMaxExtension;
    std::memcpy(file_name + kBaseWidth, name + dot, extension);
    file_name[kFileNameWidth] = '\0';
  }
}

}  // namespace vorlik
