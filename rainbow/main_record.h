// A record of ZX-Rainbow's main file: 256 bytes, numbers little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

struct MainRecord {
  std::uint8_t RecordKind;
  std::uint8_t NameLength;  // at most 12 once read
  const unsigned char* NameText;
  std::uint32_t Column11Number;
  std::uint16_t ProgsIndex;
  std::uint16_t ProducersIndex;
  std::uint8_t MemoryCode;
  std::uint16_t YearNumber;
  std::uint16_t ProgtypesIndex;
  std::uint16_t LanguagesIndex;
  std::uint32_t Flags;
};

inline constexpr std::size_t kMaxNameLength = 12;

// The fields of the 256 bytes at `bytes`; NameText points into them. A name
// length above 12 is taken as 12.
MainRecord ReadMainRecord(const unsigned char* bytes);

// Records of the kinds 4, 7 and 31 (low 5 bits) are not converted.
bool IsSkippedKind(std::uint8_t record_kind);

}  // namespace vorlik
