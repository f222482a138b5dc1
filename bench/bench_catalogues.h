// Large synthetic catalogues of both source programs, for timing the
// converters at the size of a real collection. Every title, publisher and
// directory is invented; the bytes are made by the builders in tools/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/warajevo_tables.h"

namespace vorlik::bench {

// A Warajevo catalogue of `records` programs. ADDITION.DBF holds about
// 1.2 records entries: the code records (publishers, program types,
// languages) first, then the file entries, shuffled so that the matches lie
// all over the table. A few codes are missing from the table and a few
// TRAKA fields are blank, as in a real catalogue.
struct WarajevoCatalogue {
  std::vector<fixtures::SoftwareRow> Rows;
  std::string AdditionRecords;  // the 61-byte records, without header and end marker
  std::uint32_t AdditionCount = 0;
};
WarajevoCatalogue MakeWarajevoCatalogue(std::size_t records);

// A lookup that the converter makes in ADDITION.DBF: kind 'P', 'V', 'J' or
// 0 (a file entry), and the key as the converter passes it.
struct AdditionLookupCall {
  char Kind;
  std::string Key;
};
// The four lookups of each program, in the order of the conversion.
std::vector<AdditionLookupCall> LookupCallsOf(const WarajevoCatalogue& catalogue);

// Writes SOFTWARE.DBF and ADDITION.DBF into `directory`; false on failure.
bool WriteWarajevoCatalogue(const WarajevoCatalogue& catalogue, const std::string& directory);

// Writes a ZX-Rainbow catalogue of `records` main records into `directory`:
// RAINBOW.CFG and, under RBDATA, the main file and its five tables. About
// one record in fifty is of a kind that is not converted. The titles table
// holds one entry per program up to the 16-bit limit of an entry number;
// the other tables have the sizes of a real collection. False on failure.
bool WriteRainbowCatalogue(std::size_t records, const std::string& directory);

}  // namespace vorlik::bench
