// SOFTWARE.DBF: its known fields, the header check, reading the records and
// turning each into the catalogue entry, with the lookups in ADDITION.DBF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "catalog/catalogue_entry.h"
#include "catalog/game_dir_list.h"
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

// SOFTWARE.DBF is read a mebibyte at a time. A read comes only when every
// record before it is written, and the records after it are converted
// while their lines are written; few reads keep those meetings few.
inline constexpr std::size_t kSoftwareReadBlock = 1024 * 1024;

// SOFTWARE.DBF as a run reads it.
struct SoftwareTable {
  int Handle = -1;
  std::int64_t Size = 0;  // at its open: nothing past it is read
  BufferedReader Reader{kSoftwareReadBlock};
  KnownField Fields[kKnownFieldCount] = {
      {"SKRACENO", 10, 0}, {"PUNOIME", 30, 0},  {"PROIZVODJ", 4, 0},  {"VRSTA", 4, 0},
      {"GODISTE", 4, 0},   {"KOMPJUTER", 4, 0}, {"MATERJEZIK", 4, 0}, {"TRAKA", 10, 0},
      {"POZICIJA", 3, 0},  {"DODATNI", 10, 0},  {"PROBLEMI", 5, 0},   {"SIMULOPC", 50, 0},
      {"OPIS", 10, 0},     {"PRIORITET", 1, 0},
  };
  // Bytes of each record after the known fields, as the header gives the
  // record length; read past, never used.
  std::size_t RecordSkip = 0;
  // A record that the reader's buffer does not hold whole is put together
  // here; every other one is used where the buffer holds it.
  unsigned char Record[kSoftwareRecordSize] = {};
};

// Checks the header of the open table (announcing each known field and
// fixing its offset) and leaves the table at its first record.
void ReadSoftwareHeader(SoftwareTable& table);

// The known bytes of the next record, or nullptr when the table has ended
// (after a warning when it ended without its end marker). They stay valid
// until the record after them is read.
const unsigned char* ReadSoftwareRecord(SoftwareTable& table);

// The known bytes of the next record when the reader's buffer already
// holds it whole, taken as ReadSoftwareRecord would take them; nullptr,
// with nothing taken, when a read is needed or the end marker is next.
// They stay valid until a read refills the buffer.
const unsigned char* TakeHeldSoftwareRecord(SoftwareTable& table);

// The four lookups of a record in ADDITION.DBF, in the order the conversion
// asks them.
inline constexpr AdditionLookup kRecordLookups[] = {
    AdditionLookup::kPublisher, AdditionLookup::kProgramType, AdditionLookup::kLanguage,
    AdditionLookup::kFileEntry};

// The keys of a record's lookups: the code columns and the file entry's
// key, views into the record's bytes.
struct RecordKeys {
  AdditionKey Keys[std::size(kRecordLookups)];
};

RecordKeys KeysOf(const SoftwareTable& table, const unsigned char* record);

// How the conversion of a record ended. Only kConverted fills the entry;
// each of the others leaves the run something to do first (read the
// addition table, then convert the record again) or to end with.
enum class RecordOutcome : std::uint8_t {
  kConverted,
  kNeedsAdditionTable,  // a key is not blank and the table is not read yet
  kNoIndexMemory,       // a key table of the index could not be had
  kTooManyGameDirs,     // the file entry's directory would be the 255th
};

// Fills the catalogue entry from `record`, whose lookup keys are `keys`,
// with the texts that ADDITION.DBF gives, and offers the file entry's
// directory to `game_dirs`. It reads no file and ends nothing, so that it
// can run on the helper thread.
RecordOutcome ConvertSoftwareRecord(const SoftwareTable& table, const unsigned char* record,
                                    const RecordKeys& keys, AdditionTable& addition,
                                    CatalogueEntry& entry, GameDirList& game_dirs);

}  // namespace vorlik
