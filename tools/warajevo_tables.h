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

// How a header ends: as the Warajevo program writes it, 0x0D and a NUL, or
// as a standard dBASE III writer does, with 0x0D alone.
enum class HeaderEnd { kWarajevo, kDbase };

// The table header, one 32-byte descriptor per field and the bytes that end
// the header; `record_count`, the header length and the record length of
// the fields go into the table header.
std::string DbaseHeader(const std::vector<DbaseField>& fields, std::uint32_t record_count,
                        HeaderEnd end = HeaderEnd::kWarajevo);

// A field that a dBASE program added after those of the Warajevo program,
// with its text in each record (blank-padded; a record past the end of
// `Texts` gets blanks).
struct AddedField {
  DbaseField Field;
  std::vector<std::string> Texts;
};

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
// the end marker 0x1A; with `added` fields after the usual ones.
std::string SoftwareTable(const std::vector<SoftwareRow>& rows,
                          HeaderEnd end = HeaderEnd::kWarajevo,
                          const std::vector<AddedField>& added = {});

// ADDITION.DBF records of 61 bytes, flag ' ' unless given.
std::string CodeRecord(char kind, const std::string& code, const std::string& value,
                       char flag = ' ');
std::string FileEntryRecord(char kind, const std::string& name, const std::string& directory,
                            char byte2 = ' ', char flag = ' ');
// The 66-byte header of ADDITION.DBF followed by `records` (concatenated) and
// 0x1A; with a 65-byte header for HeaderEnd::kDbase, and with `added` fields
// after the 61 bytes of each record.
std::string AdditionTable(const std::string& records, std::uint32_t record_count,
                          HeaderEnd end = HeaderEnd::kWarajevo,
                          const std::vector<AddedField>& added = {});

}  // namespace vorlik::fixtures
