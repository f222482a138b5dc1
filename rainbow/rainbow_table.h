// The descriptors of the six ZX-Rainbow files: the main file and the five
// lookup tables, in the fixed order by which the converter addresses them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

inline constexpr std::size_t kRainbowTableCount = 6;
inline constexpr std::size_t kMaxTablePathLength = 67;
inline constexpr std::size_t kMainRecordSize = 256;
// The one buffer for records of the lookup tables bounds their record size.
inline constexpr std::size_t kMinTableRecordSize = 3;
inline constexpr std::size_t kMaxTableRecordSize = 768;

enum RainbowTableIndex : std::size_t {
  kMainTable = 0,         // "Database"
  kProgsTable = 1,        // "Database-Progs": titles
  kProducersTable = 2,    // "Database-Producers": publishers
  kProgtypesTable = 3,    // "Database-Progtypes": program types
  kDirectoriesTable = 4,  // "Database-Directories": game directories
  kLanguagesTable = 5,    // "Database-Languages": languages
};

struct RainbowTable {
  char SectionName[30];
  char Path[kMaxTablePathLength + 1];
  std::int16_t RecordSize;
  std::uint8_t PathSet;
  std::uint8_t RecordSizeSet;
  int Handle;  // read-only, binary; -1 while not open
};

}  // namespace vorlik
