// The hash of the small open-addressing tables: a key's bytes taken a word
// at a time (a short key in two overlapping loads), so that a key costs a
// few multiplications whatever its length, and every byte moves the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vorlik {

namespace byte_hash_detail {

inline std::uint64_t Load64(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

inline std::uint32_t Load32(const unsigned char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// One step of a multiply-xorshift mixer over the state and a word.
inline std::uint64_t Mix(std::uint64_t state, std::uint64_t word) {
  state = (state ^ word) * 0xBF58476D1CE4E5B9u;
  return state ^ (state >> 31);
}

}  // namespace byte_hash_detail

// Hashes `length` bytes; the low bits and the high bits of the result both
// depend on every byte and on the length.
inline std::uint32_t HashBytes(const unsigned char* bytes, std::size_t length) {
  using byte_hash_detail::Load32;
  using byte_hash_detail::Load64;
  using byte_hash_detail::Mix;
  std::uint64_t state = 0x9E3779B97F4A7C15u * (length + 1);
  if (length >= 8) {
    // The words from the start, then the word that ends at the last byte
    // (overlapping the one before when the length is not a multiple of 8).
    for (std::size_t i = 0; i + 8 < length; i += 8) state = Mix(state, Load64(bytes + i));
    state = Mix(state, Load64(bytes + length - 8));
  } else if (length >= 4) {
    state = Mix(state, std::uint64_t{Load32(bytes)} << 32 | Load32(bytes + length - 4));
  } else if (length > 0) {
    state = Mix(state, std::uint64_t{bytes[0]} << 16 | std::uint64_t{bytes[length / 2]} << 8 |
                           bytes[length - 1]);
  }
  state = (state ^ (state >> 29)) * 0x94D049BB133111EBu;
  state ^= state >> 32;
  return static_cast<std::uint32_t>(state);
}

inline std::uint32_t HashBytes(std::string_view text) {
  return HashBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace vorlik
