// Fixed-capacity, zero-terminated text columns.
#pragma once

#include <cstddef>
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

// Copies at most `max_length` characters of `source` into `target` (room
// for `max_length` characters plus the terminator), stopping before the
// first NUL, and terminates the text.
inline void SetText(char* target, std::size_t max_length, std::string_view source) {
  std::size_t n = source.size() < max_length ? source.size() : max_length;
  const void* nul = std::memchr(source.data(), '\0', n);
  if (nul != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(nul) - source.data());
  std::memcpy(target, source.data(), n);
  target[n] = '\0';
}

// A text column: an array with room for its capacity and the terminator;
// at most `max_length` characters of `source` are copied.
template <std::size_t N>
void SetColumn(char (&column)[N], std::string_view source, std::size_t max_length = N - 1) {
  SetText(column, max_length < N - 1 ? max_length : N - 1, source);
}

}  // namespace vorlik
