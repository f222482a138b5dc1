/*
 * Lays out fixed-size binary records by writing into zero-filled strings at fixed offsets, and
 * composes the matching configuration text. The file builders join the results of the record
 * builders with no separators, so a record's position follows from its index and size alone.
 * Nothing here touches the disk: the results are returned as strings.
 */
#include "tools/rainbow_tables.h"

namespace vorlik::fixtures {
namespace {

// Overwrites two bytes in place, low byte first, so the string must already reach past offset + 1.
void PutU16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  PutU16(bytes, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

const char* const kSectionNames[] = {
    "Database",           "Database-Progs",       "Database-Producers",
    "Database-Progtypes", "Database-Directories", "Database-Languages",
};

}  // namespace

std::string MainRecordBytes(const MainRow& row) {
  std::string bytes(256, '\0');
  bytes[0] = static_cast<char>(row.Kind);
  const std::size_t length =
      row.NameLength < 0 ? row.Name.size() : static_cast<std::size_t>(row.NameLength);
  bytes[1] = static_cast<char>(length);
  // As many bytes are replaced as inserted, which keeps the record at 256; the cap of 12 ends the
  // name at byte 13, just before Column11.
  bytes.replace(2, row.Name.size() > 12 ? 12 : row.Name.size(), row.Name.substr(0, 12));
  PutU32(bytes, 14, row.Column11);
  PutU16(bytes, 29, row.Progs);
  PutU16(bytes, 31, row.Producers);
  bytes[116] = static_cast<char>(row.Memory);
  PutU16(bytes, 143, row.Year);
  PutU16(bytes, 145, row.Progtypes);
  PutU16(bytes, 149, row.Languages);
  PutU32(bytes, 156, row.Flags);
  return bytes;
}

std::string MainFile(const std::vector<MainRow>& rows) {
  std::string bytes;
  for (const MainRow& row : rows) bytes += MainRecordBytes(row);
  return bytes;
}

std::string TableRecordBytes(const std::string& text, std::size_t record_size, int text_length) {
  std::string bytes(record_size, '\0');
  const std::size_t length = text_length < 0 ? text.size() : static_cast<std::size_t>(text_length);
  // The length is stored uncut: a text of 42 characters in a 40-byte record gives 42 here,
  // followed by only its first 37 bytes.
  if (record_size > 2) bytes[2] = static_cast<char>(length);
  if (record_size > 3)
    bytes.replace(3, text.size() > record_size - 3 ? record_size - 3 : text.size(),
                  text.substr(0, record_size - 3));
  return bytes;
}

std::string TableFile(const std::vector<std::string>& texts, std::size_t record_size) {
  std::string bytes;
  for (const std::string& text : texts) bytes += TableRecordBytes(text, record_size);
  return bytes;
}

std::string RainbowConfigText(const std::vector<ConfigTable>& tables, const std::string& line_end) {
  std::string text;
  // The limit of 6 keeps i inside kSectionNames; further tables are ignored.
  for (std::size_t i = 0; i < tables.size() && i < 6; ++i) {
    text += std::string("[") + kSectionNames[i] + "]" + line_end;
    if (i == 0) {
      text += "<Mainfile-path> = " + tables[i].Path + line_end;
    } else {
      text += "<Path> = " + tables[i].Path + line_end;
      text += "<Recordsize> = " + tables[i].RecordSize + line_end;
    }
    text += line_end;
  }
  return text;
}

}  // namespace vorlik::fixtures
