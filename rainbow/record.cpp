/*
 * Decodes a main record and fills a catalogue entry from it. ReadMainRecord copies the numbers but
 * only points at the name, so the record's bytes must stay unchanged until FillCatalogueEntry is
 * done with them. FillCatalogueEntry takes the text columns from the lookup tables and passes the
 * numbers to the formatting functions, whose array parameters fix each column's size at compile
 * time.
 */
#include "rainbow/record.h"

#include <cstring>

#include "catalog/text_column.h"

namespace vorlik {
namespace {

constexpr std::size_t kBaseWidth = 8;
constexpr std::size_t kMaxExtension = 4;  // the dot and three characters
constexpr std::size_t kFileNameWidth = 12;
// The language column has room for four characters; a language is given by
// its first three.
constexpr std::size_t kLanguageLength = 3;

std::uint16_t U16At(const unsigned char* bytes, std::size_t offset) {
  // Joining single bytes works at odd offsets such as 29 and on any host byte order: 0x34, 0x12
  // gives 0x1234.
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t U32At(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(U16At(bytes, offset)) |
         static_cast<std::uint32_t>(U16At(bytes, offset + 2)) << 16;
}

}  // namespace

MainRecord ReadMainRecord(const unsigned char* bytes) {
  MainRecord record;
  record.RecordKind = bytes[0];
  // A larger length byte would let the name run into the number at offset 14.
  record.NameLength = bytes[1] > kMaxNameLength ? kMaxNameLength : bytes[1];
  record.NameText = bytes + 2;
  record.Column11Number = U32At(bytes, 14);
  record.ProgsIndex = U16At(bytes, 29);
  record.ProducersIndex = U16At(bytes, 31);
  record.MemoryCode = bytes[116];
  record.YearNumber = U16At(bytes, 143);
  record.ProgtypesIndex = U16At(bytes, 145);
  record.LanguagesIndex = U16At(bytes, 149);
  record.Flags = U32At(bytes, 156);
  return record;
}

bool IsSkippedKind(std::uint8_t record_kind) {
  // Only the low five bits count, so 0x24 is kind 4 as well.
  const unsigned kind = record_kind & 0x1Fu;
  return kind == 4 || kind == 7 || kind == 31;
}

void FormatYear(std::uint16_t year_number, char (&year)[5]) {
  // Five digits do not fit the column, so 10000 and above become a fixed year; 0 gives blanks
  // rather than a digit.
  if (year_number > 9999) {
    SetColumn(year, "1982");
  } else if (year_number == 0) {
    SetColumn(year, "    ");
  } else {
    FormatRightAligned<4>(year_number, year);
  }
}

void FormatMemory(std::uint8_t memory_code, char (&memory)[5]) {
  // Every other code, 0 and 2 included, falls to 48, whose leading blank keeps the column three
  // wide.
  const bool is_128k = memory_code == 1 || memory_code == 3 || memory_code == 4;
  SetColumn(memory, is_128k ? "128" : " 48");
}

void FormatColumn11(std::uint32_t number, char (&column)[8]) {
  // Seven digits are the most the column holds: 9999999 is still written out, 10000000 becomes
  // "+".
  if (number > 9999999) {
    SetColumn(column, "+");
  } else {
    FormatRightAligned<7>(number, column);
  }
}

void FormatColumn13(std::uint32_t flags, char (&column)[2]) {
  // The mask covers bits 1, 2 and 6 to 9; one of them set is enough for "Y".
  SetColumn(column, (flags & 0x3C6u) != 0 ? "Y" : " ");
}

void SplitFileName(const unsigned char* name, std::uint8_t length, char (&file_name)[13]) {
  const std::size_t n = length > kFileNameWidth ? kFileNameWidth : length;
  std::size_t dot = 0;
  // Searches backwards for the last dot and stops before index 0, so ".TAP" counts as a name
  // without extension and `dot` can use 0 for "none".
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
    // Blanks first, then the base, then the extension from place 8: "A.B.TAP" splits at its second
    // dot and becomes "A.B", five blanks, ".TAP".
    std::memset(file_name, ' ', kFileNameWidth);
    std::memcpy(file_name, name, dot);
    std::size_t extension = n - dot;
    // Four characters from place 8 just fill the twelve, so "A.HTML" keeps ".HTM".
    if (extension > kMaxExtension) extension = kMaxExtension;
    std::memcpy(file_name + kBaseWidth, name + dot, extension);
    file_name[kFileNameWidth] = '\0';
  }
}

void FillCatalogueEntry(const MainRecord& record, RainbowCatalogue& catalogue,
                        CatalogueEntry& entry) {
  FetchTableText(catalogue, kProgsTable, record.ProgsIndex, entry.Title);
  FetchTableText(catalogue, kProducersTable, record.ProducersIndex, entry.Publisher);
  FetchTableText(catalogue, kProgtypesTable, record.ProgtypesIndex, entry.ProgramType);
  FetchTableText(catalogue, kLanguagesTable, record.LanguagesIndex, entry.Language,
                 kLanguageLength);
  // Must follow the language lookup, as it replaces only a column which that left empty.
  if (entry.Language[0] == '\0') SetColumn(entry.Language, "Eng");
  FormatYear(record.YearNumber, entry.Year);
  FormatMemory(record.MemoryCode, entry.Memory);
  FormatColumn13(record.Flags, entry.Column13);
  SplitFileName(record.NameText, record.NameLength, entry.FileName);
  FormatColumn11(record.Column11Number, entry.Column11);
}

}  // namespace vorlik
