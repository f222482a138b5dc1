// Where a dBASE table's records lie, as its header gives it: the header
// length (bytes 8 and 9) and the record length (bytes 10 and 11), both
// little-endian, within the header's first 12 bytes. Each table judges the
// two values against its own known fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

inline constexpr std::size_t kDbaseLengthBytes = 12;

struct DbaseLengths {
  std::uint32_t HeaderLength = 0;
  std::uint32_t RecordLength = 0;
};

// The two lengths from the first kDbaseLengthBytes bytes of a table.
inline DbaseLengths DbaseLengthsOf(const unsigned char* bytes) {
  auto at = [bytes](std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1])
                                                           << 8;
  };
  return {at(8), at(10)};
}

}  // namespace vorlik
