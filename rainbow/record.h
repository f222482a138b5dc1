// A record of ZX-Rainbow's main file and the catalogue line made from it:
// the columns computed from the record itself and those fetched from the
// lookup tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalogue_entry.h"
#include "rainbow/tables.h"

namespace vorlik {

// The fields of a main record: 256 bytes, numbers little-endian.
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

// `value` in decimal, right-aligned in `width` places, as "%*ld" formats
// it: a "-" before a negative number, and a number longer than `width`
// takes the room it needs. At most `size` - 1 characters and the terminator
// are stored; the result is the length of the whole text.
std::size_t FormatRightAligned(long value, std::size_t width, char* text, std::size_t size);
template <std::size_t N>
std::size_t FormatRightAligned(long value, std::size_t width, char (&text)[N]) {
  return FormatRightAligned(value, width, text, N);
}

// "    " for 0, the year right-aligned in four places, "1982" above 9999.
void FormatYear(std::uint16_t year_number, char (&year)[5]);
// "128" for the codes 1, 3 and 4, " 48" for every other.
void FormatMemory(std::uint8_t memory_code, char (&memory)[5]);
// The number right-aligned in seven places, "+" above 9999999.
void FormatColumn11(std::uint32_t number, char (&column)[8]);
// "Y" when any of the flag bits 0x3C6 is set, " " otherwise.
void FormatColumn13(std::uint32_t flags, char (&column)[2]);
// The 8.3 file name from the `length` (at most 12) characters of `name`:
// the base from position 0, the last dot (never the first character) and at
// most 3 characters after it from position 8; a name without such a dot
// stays as it is. A NUL byte ends the text.
void SplitFileName(const unsigned char* name, std::uint8_t length, char (&file_name)[13]);

// Sets every column of `entry` that varies from record to record: the
// title, publisher, program type and language from the lookup tables
// ("Eng" when the language is empty), the rest from the record.
void FillCatalogueEntry(const MainRecord& record, RainbowCatalogue& catalogue,
                        CatalogueEntry& entry);

}  // namespace vorlik
