/*
 * Builds dBASE III tables as byte strings: a header with one descriptor per field, then
 * fixed-width records, then an end mark. The header's lengths are computed from the field list
 * while the records are put together separately, so the widths used in both must agree. Added
 * fields go through both paths, extending the descriptors and the bytes at the end of each record.
 */
#include "tools/warajevo_tables.h"

namespace vorlik::fixtures {
namespace {

void PutLe16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void PutLe32(std::string& out, std::size_t at, std::uint32_t value) {
  PutLe16(out, at, value & 0xFFFF);
  PutLe16(out, at + 2, value >> 16);
}

// Takes the list by value, so the shared static list from SoftwareFields is not changed.
std::vector<DbaseField> WithAdded(std::vector<DbaseField> fields,
                                  const std::vector<AddedField>& added) {
  for (const AddedField& field : added) fields.push_back(field.Field);
  return fields;
}

// The bytes of the added fields in record `index`.
std::string AddedBytes(const std::vector<AddedField>& added, std::size_t index) {
  std::string out;
  for (const AddedField& field : added) {
    // A record without a text still gets the field's full width in blanks, which keeps it at the
    // length the header states.
    out += Padded(index < field.Texts.size() ? field.Texts[index] : "", field.Field.Length);
  }
  return out;
}

}  // namespace

// The widths add up to 149. SoftwareRecordBytes writes the same fields in the same order, so a
// change here needs one there.
const std::vector<DbaseField>& SoftwareFields() {
  static const std::vector<DbaseField> fields = {
      {"SKRACENO", 10}, {"PUNOIME", 30},   {"PROIZVODJ", 4}, {"VRSTA", 4},     {"GODISTE", 4},
      {"KOMPJUTER", 4}, {"MATERJEZIK", 4}, {"TRAKA", 10},    {"POZICIJA", 3},  {"DODATNI", 10},
      {"PROBLEMI", 5},  {"SIMULOPC", 50},  {"OPIS", 10},     {"PRIORITET", 1},
  };
  return fields;
}

// Cuts a longer text and fills a shorter one with blanks, so the result is exactly width bytes.
std::string Padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string DbaseHeader(const std::vector<DbaseField>& fields, std::uint32_t record_count,
                        HeaderEnd end) {
  const std::size_t end_length = end == HeaderEnd::kWarajevo ? 2 : 1;
  // Starts at 1 for the flag byte before the fields: a single field of 60 gives 61.
  std::uint32_t record_length = 1;
  for (const DbaseField& field : fields) record_length += field.Length;
  std::string header(32, '\0');
  header[0] = 0x03;  // dBASE III without memo
  header[1] = 96;    // last update: 1996-05-17
  header[2] = 5;
  header[3] = 17;
  PutLe32(header, 4, record_count);
  // For the 14 software fields and the two-byte end this is 32 + 448 + 2 = 482.
  PutLe16(header, 8, static_cast<std::uint32_t>(32 + 32 * fields.size() + end_length));
  PutLe16(header, 10, record_length);
  for (const DbaseField& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.Name.size() < 32 ? field.Name.size() : 32, field.Name, 0, 32);
    // Set after the name, which may reach this far; names of up to 10 characters keep a zero byte
    // before it.
    descriptor[11] = 'C';
    descriptor[16] = static_cast<char>(field.Length);
    header += descriptor;
  }
  header += '\x0D';
  if (end == HeaderEnd::kWarajevo) header += '\0';
  return header;
}

std::string SoftwareRecordBytes(const SoftwareRow& row) {
  std::string out;
  out += Padded(row.Short, 10);
  out += Padded(row.Title, 30);
  out += Padded(row.Publisher, 4);
  out += Padded(row.Type, 4);
  out += Padded(row.Year, 4);
  out += Padded(row.Computer, 4);
  out += Padded(row.Language, 4);
  out += Padded(row.Tape, 10);
  // Blanks for the last six fields, 79 bytes. The flag byte is not included; SoftwareTable puts it
  // in front.
  out += Padded("", 3 + 10 + 5 + 50 + 10 + 1);
  return out;
}

std::string SoftwareTable(const std::vector<SoftwareRow>& rows, HeaderEnd end,
                          const std::vector<AddedField>& added) {
  std::string out =
      DbaseHeader(WithAdded(SoftwareFields(), added), static_cast<std::uint32_t>(rows.size()), end);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out += ' ';
    out += SoftwareRecordBytes(rows[i]);
    out += AddedBytes(added, i);
  }
  out += '\x1A';
  return out;
}

// 1 + 1 + 4 + 55 = 61 bytes, flag included, which is the step AdditionTable cuts by.
std::string CodeRecord(char kind, const std::string& code, const std::string& value, char flag) {
  std::string out;
  out += flag;
  out += kind;
  out += Padded(code, 4);
  out += Padded(value, 55);
  return out;
}

// Also 61 bytes: three single ones, then 9 + 35 + 14.
std::string FileEntryRecord(char kind, const std::string& name, const std::string& directory,
                            char byte2, char flag) {
  std::string out;
  out += flag;
  out += kind;
  out += byte2;
  out += Padded(name, 9);
  out += Padded(directory, 35);
  out += Padded("", 14);
  return out;
}

// The count goes into the header as given and is not checked against the records.
std::string AdditionTable(const std::string& records, std::uint32_t record_count, HeaderEnd end,
                          const std::vector<AddedField>& added) {
  std::string out = DbaseHeader(WithAdded({{"PODACI", 60}}, added), record_count, end);
  constexpr std::size_t kRecordSize = 61;
  for (std::size_t at = 0, i = 0; at < records.size(); at += kRecordSize, ++i) {
    out += records.substr(at, kRecordSize);
    // An incomplete last piece is copied as it is, without added fields: from 100 bytes, the first
    // 61 get them and the other 39 do not.
    if (at + kRecordSize <= records.size()) out += AddedBytes(added, i);
  }
  out += '\x1A';
  return out;
}

}  // namespace vorlik::fixtures
