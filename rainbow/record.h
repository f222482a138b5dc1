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

// `value`, which has at most `Width` digits, in decimal, right-aligned in
// `Width` places with blanks before it as "%*u" formats it, and the
// terminator: one fixed loop over the places.
template <std::size_t Width>
void FormatRightAligned(std::uint32_t value, char (&text)[Width + 1]) {
  text[Width - 1] = static_cast<char>('0' + value % 10);
  value /= 10;
  for (std::size_t place = Width - 1; place-- > 0; value /= 10)
    text[place] = value != 0 ? static_cast<char>('0' + value % 10) : ' ';
  text[Width] = '\0';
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
