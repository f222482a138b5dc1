// FNV-1a, the hash of the small open-addressing tables: quick on short keys,
// and every byte moves the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlik {

inline std::uint32_t Fnv1a(const unsigned char* bytes, std::size_t length) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

inline std::uint32_t Fnv1a(std::string_view text) {
  return Fnv1a(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

}  // namespace vorlik
