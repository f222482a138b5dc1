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

// SOFTWARE.DBF as a run reads it.
struct SoftwareTable {
  int Handle = -1;
  std::int64_t Size = 0;  // at its open: nothing past it is read
  BufferedReader Reader;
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

// The known bytes of the record that the next ReadSoftwareRecord gives, when
// the reader's buffer already holds it whole, or nullptr; nothing is read.
// They stay valid until the record after that one is read.
const unsigned char* PeekSoftwareRecord(const SoftwareTable& table);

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

// Fills the catalogue entry from `record`, whose lookup keys are `keys`,
// with the texts that ADDITION.DBF gives, and offers the file entry's
// directory to `game_dirs`.
void ConvertSoftwareRecord(const SoftwareTable& table, const unsigned char* record,
                           const RecordKeys& keys, AdditionTable& addition, CatalogueEntry& entry,
                           GameDirList& game_dirs);

}  // namespace vorlik
