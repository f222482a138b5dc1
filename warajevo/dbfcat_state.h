// Everything that lives for a whole DBFCAT run, in one place, so that a test
// or a fuzzer can run a conversion in-process and start the next one afresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/buffered_reader.h"
#include "warajevo/addition_table.h"

namespace vorlik {

inline constexpr std::size_t kSoftwareRecordSize = 149;
inline constexpr std::size_t kKnownFieldCount = 14;

// A field of SOFTWARE.DBF that DBFCAT knows; the header check sets Offset.
struct KnownField {
  const char* Name;
  std::uint8_t Length;
  std::uint8_t Offset;
};

// Indexes into the known-field table.
enum FieldIndex : std::size_t {
  kSkraceno,
  kPunoime,
  kProizvodj,
  kVrsta,
  kGodiste,
  kKompjuter,
  kMaterjezik,
  kTraka,
};

// What reading a record ahead of the current one gave.
enum class AheadRead : std::uint8_t {
  kRecord,     // a whole record
  kEnd,        // the end marker
  kTruncated,  // the table ended without its end marker
  kError,      // the system failed
};

// One record read ahead, or where the table ended instead.
struct RecordAhead {
  unsigned char Bytes[kSoftwareRecordSize];
  AheadRead Result;
  int Error;  // -errno of kError
};

// How many records DBFCAT reads ahead of the one it converts.
inline constexpr std::size_t kRecordsAhead = 2;

struct DbfcatState {
  int Source = -1;    // SOFTWARE.DBF
  int Addition = -1;  // ADDITION.DBF
  BufferedReader SourceReader;

  KnownField Fields[kKnownFieldCount] = {
      {"SKRACENO", 10, 0}, {"PUNOIME", 30, 0},  {"PROIZVODJ", 4, 0},  {"VRSTA", 4, 0},
      {"GODISTE", 4, 0},   {"KOMPJUTER", 4, 0}, {"MATERJEZIK", 4, 0}, {"TRAKA", 10, 0},
      {"POZICIJA", 3, 0},  {"DODATNI", 10, 0},  {"PROBLEMI", 5, 0},   {"SIMULOPC", 50, 0},
      {"OPIS", 10, 0},     {"PRIORITET", 1, 0},
  };
  unsigned char Record[kSoftwareRecordSize] = {};
  // The records after the current one, read two ahead so that their
  // lookups reach the caches while the current one is converted; the oldest
  // at AheadFirst, AheadCount of them, none after one that is no record.
  // What a read gave is acted on only when the loop comes to it, so that an
  // error or the table's end shows exactly where it would without reading
  // ahead.
  RecordAhead Ahead[kRecordsAhead] = {};
  std::size_t AheadFirst = 0;
  std::size_t AheadCount = 0;
  std::uint32_t RecordCount = 0;

  // ADDITION.DBF, read whole at the first lookup that needs it.
  HeldAddition Held;
};

// The state of the run; the entry and CloseAll reach it here, everything
// below them is handed it.
DbfcatState& Dbfcat();
// Back to the state at program start: this program's, the catalogue
// output's and the console's. Open files are forgotten, not closed.
void ResetDbfcatState();

}  // namespace vorlik
