// Builds the bytes of Warajevo catalogue tables (dBASE III layout): the
// sample catalogue and the test fixtures are made with these functions, so
// that anyone can see how each byte comes about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlik::fixtures {

struct DbaseField {
  std::string Name;  // at most 10 characters in a real table; longer ones are kept whole
  std::uint8_t Length;
};

// The fields of SOFTWARE.DBF in their usual order.
const std::vector<DbaseField>& SoftwareFields();

// A text blank-padded (or cut) to `width` bytes.
std::string Padded(const std::string& text, std::size_t width);

// The table header, one 32-byte descriptor per field and the 2 bytes that
// end the header; `record_count` and `record_length` go into the header.
std::string DbaseHeader(const std::vector<DbaseField>& fields, std::uint32_t record_count);

// A 149-byte SOFTWARE.DBF record (without its flag byte) from the usual fields.
struct SoftwareRow {
  std::string Short;      // SKRACENO, 10
  std::string Title;      // PUNOIME, 30
  std::string Publisher;  // PROIZVODJ, 4 (a code)
  std::string Type;       // VRSTA, 4 (a code)
  std::string Year;       // GODISTE, 4
  std::string Computer;   // KOMPJUTER, 4
  std::string Language;   // MATERJEZIK, 4 (a code)
  std::string Tape;       // TRAKA, 10
};
std::string SoftwareRecordBytes(const SoftwareRow& row);

// A whole SOFTWARE.DBF: the usual header, each record with the flag ' ', and
// the end marker 0x1A.
std::string SoftwareTable(const std::vector<SoftwareRow>& rows);

// ADDITION.DBF records of 61 bytes, flag ' ' unless given.
std::string CodeRecord(char kind, const std::string& code, const std::string& value,
                       char flag = ' ');
std::string FileEntryRecord(char kind, const std::string& name, const std::string& directory,
                            char byte2 = ' ', char flag = ' ');
// The 66-byte header of ADDITION.DBF followed by `records` (concatenated) and 0x1A.
std::string AdditionTable(const std::string& records, std::uint32_t record_count);

}  // namespace vorlik::fixtures
