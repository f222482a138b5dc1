// DBFCAT: the Warajevo catalogue in the current directory into WARABASE.DAT
// and PATHS.INI. The run, its CloseAll, and everything that lives for a
// whole run, in one place, so that a test or a fuzzer can run a conversion
// in-process and start the next one afresh.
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

// What reading the record after the current one gave.
enum class AheadRead : std::uint8_t {
  kNotRead,    // nothing read ahead yet
  kRecord,     // a whole record, in DbfcatState::AheadRecord
  kEnd,        // the end marker
  kTruncated,  // the table ended without its end marker
  kError,      // the system failed, DbfcatState::AheadError
};

struct DbfcatState {
  int Source = -1;                // SOFTWARE.DBF
  int Addition = -1;              // ADDITION.DBF
  std::int64_t AdditionSize = 0;  // at its open: nothing past it is read
  BufferedReader SourceReader;

  KnownField Fields[kKnownFieldCount] = {
      {"SKRACENO", 10, 0}, {"PUNOIME", 30, 0},  {"PROIZVODJ", 4, 0},  {"VRSTA", 4, 0},
      {"GODISTE", 4, 0},   {"KOMPJUTER", 4, 0}, {"MATERJEZIK", 4, 0}, {"TRAKA", 10, 0},
      {"POZICIJA", 3, 0},  {"DODATNI", 10, 0},  {"PROBLEMI", 5, 0},   {"SIMULOPC", 50, 0},
      {"OPIS", 10, 0},     {"PRIORITET", 1, 0},
  };
  unsigned char Record[kSoftwareRecordSize] = {};
  // The record after the current one, read one ahead so that its lookups
  // reach the caches while the current one is converted. What the read
  // gave is acted on only when the loop comes to it, so that an error or the
  // table's end shows exactly where it would without the read-ahead.
  unsigned char AheadRecord[kSoftwareRecordSize] = {};
  AheadRead Ahead = AheadRead::kNotRead;
  int AheadError = 0;
  // Bytes of each record after the known fields, as the header gives the
  // record length; read past, never used.
  std::size_t SourceRecordSkip = 0;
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

// Closes whichever of SOFTWARE.DBF, ADDITION.DBF and the destination is
// open; safe at any stage and more than once.
void CloseAllDbfcat();

// One whole run from the banner to the final count; ends the program
// through EndProgram (exit code 0) or a failure (exit code 1).
[[noreturn]] void RunDbfcat();

}  // namespace vorlik
