// Fixed-capacity, zero-terminated text columns.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorlik {

// A byte of a copied text as the outputs may hold it: CR, LF and the DOS
// end-of-file mark 0x1A become blanks. Any of them inside a catalogue line
// or a PATHS.INI line would start a line of its own there (a line that a
// source chose) or end the file early for every DOS reader.
constexpr char BlankLineBreak(char c) {
  return (c == '\r' || c == '\n' || c == '\x1a') ? ' ' : c;
}

// Texts are scanned eight bytes at a time where a word's bytes stand in
// memory order (little-endian): a word has a NUL byte when subtracting one
// from each byte borrows into a byte whose high bit was clear, and the
// lowest byte so marked is the first NUL.
inline constexpr bool kWordScan = std::endian::native == std::endian::little;

// The place of the first NUL byte in `word` (taken from memory), or 8.
inline std::size_t FirstNulOf(std::uint64_t word) {
  const std::uint64_t marks = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
  return marks == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// The length of the text in the first `limit` bytes at `text`: up to its
// first NUL, at most `limit`. Words are read only within those bytes (the
// last one, or the two halves of a short text, overlapping).
inline std::size_t TextLength(const char* text, std::size_t limit) {
  if (kWordScan && limit >= 4) {
    std::uint64_t word = 0;
    if (limit >= 8) {
      std::size_t i = 0;
      for (; i + 8 <= limit; i += 8) {
        std::memcpy(&word, text + i, 8);
        if (const std::size_t nul = FirstNulOf(word); nul < 8) return i + nul;
      }
      if (i == limit) return limit;
      std::memcpy(&word, text + limit - 8, 8);
      return limit - 8 + FirstNulOf(word);
    }
    // The first four bytes below, the last four above: a NUL among the
    // last four is the first when the first four have none.
    std::uint32_t half;
    std::memcpy(&half, text, 4);
    word = half;
    std::memcpy(&half, text + limit - 4, 4);
    word |= std::uint64_t{half} << 32;
    const std::size_t nul = FirstNulOf(word);
    return nul < 4 ? nul : nul < 8 ? limit - 8 + nul : limit;
  }
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

// Copies at most `max_length` characters of `source` into `target` (room
// for `max_length` characters plus the terminator) and terminates the text.
// A NUL among them is copied with the rest and ends the text there, as a
// column's text ends at its first NUL. The copy is done by words (the last
// one overlapping the one before), not by a library call: a column's text
// is short, and a call would cost more than the copy.
inline void SetText(char* target, std::size_t max_length, std::string_view source) {
  const std::size_t n = source.size() < max_length ? source.size() : max_length;
  const char* from = source.data();
  if (n >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&word, from + i, 8);
      std::memcpy(target + i, &word, 8);
    }
    std::memcpy(&word, from + n - 8, 8);
    std::memcpy(target + n - 8, &word, 8);
  } else if (n >= 4) {
    std::uint32_t word;
    std::memcpy(&word, from, 4);
    std::memcpy(target, &word, 4);
    std::memcpy(&word, from + n - 4, 4);
    std::memcpy(target + n - 4, &word, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) target[i] = from[i];
  }
  target[n] = '\0';
}

// A text column: an array with room for its capacity and the terminator;
// at most `max_length` characters of `source` are copied.
template <std::size_t N>
void SetColumn(char (&column)[N], std::string_view source, std::size_t max_length = N - 1) {
  SetText(column, max_length < N - 1 ? max_length : N - 1, source);
}

}  // namespace vorlik
