// Builds the bytes of a ZX-Rainbow catalogue: the configuration text, the
// 256-byte records of the main file and the records of the lookup tables.
// The sample catalogue and the test fixtures are made with these functions,
// so that anyone can see how each byte comes about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorlik::fixtures {

// One main record; every byte not named here is zero.
struct MainRow {
  std::uint8_t Kind = 0;
  // NameText: up to 12 bytes stored from byte 2; NameLength is its size
  // unless given (a larger count than the stored bytes is allowed).
  std::string Name = "";
  int NameLength = -1;
  std::uint32_t Column11 = 0;
  std::uint16_t Progs = 0;
  std::uint16_t Producers = 0;
  std::uint8_t Memory = 0;
  std::uint16_t Year = 0;
  std::uint16_t Progtypes = 0;
  std::uint16_t Languages = 0;
  std::uint32_t Flags = 0;
};

std::string MainRecordBytes(const MainRow& row);
// The records one after another.
std::string MainFile(const std::vector<MainRow>& rows);

// One lookup-table record of `record_size` bytes: two zero bytes, the text
// length (the text's size unless given), the text, zero bytes to the end. A
// text longer than the record is cut at its end.
std::string TableRecordBytes(const std::string& text, std::size_t record_size,
                             int text_length = -1);
// One record per text.
std::string TableFile(const std::vector<std::string>& texts, std::size_t record_size);

// The path and record size of one table in a configuration.
struct ConfigTable {
  std::string Path;
  std::string RecordSize;  // ignored for the main file
};

// A plain configuration of the six tables in their usual order, one section
// each, lines ended by `line_end`.
std::string RainbowConfigText(const std::vector<ConfigTable>& tables,
                              const std::string& line_end = "\r\n");

}  // namespace vorlik::fixtures
