// The six files of a ZX-Rainbow catalogue: the main file and the five
// lookup tables, in the fixed order by which PRISMCAT addresses them.
//
// Their descriptors (filled by the configuration), opening them under the
// DOS paths the configuration writes, the entries of the lookup tables
// fetched by number into catalogue columns, and the directories table read
// whole into the game directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "catalog/game_dir_list.h"
#include "catalog/text_column.h"
#include "platform/buffered_reader.h"
#include "platform/whole_file.h"

namespace vorlik {

inline constexpr std::size_t kRainbowTableCount = 6;
inline constexpr std::size_t kMaxTablePathLength = 67;
inline constexpr std::size_t kMainRecordSize = 256;
// The one buffer for records of the lookup tables bounds their record size.
inline constexpr std::size_t kMinTableRecordSize = 3;
inline constexpr std::size_t kMaxTableRecordSize = 768;

enum RainbowTableIndex : std::size_t {
  kMainTable = 0,         // "Database"
  kProgsTable = 1,        // "Database-Progs": titles
  kProducersTable = 2,    // "Database-Producers": publishers
  kProgtypesTable = 3,    // "Database-Progtypes": program types
  kDirectoriesTable = 4,  // "Database-Directories": game directories
  kLanguagesTable = 5,    // "Database-Languages": languages
};

struct RainbowTable {
  char SectionName[30];
  char Path[kMaxTablePathLength + 1];
  std::int16_t RecordSize;
  std::uint8_t PathSet;
  std::uint8_t RecordSizeSet;
  int Handle;         // read-only, binary; -1 while not open
  std::int64_t Size;  // at its open: nothing past it is read
};

// A lookup table's record size as its records are read: the configuration
// checks it against kMinTableRecordSize and kMaxTableRecordSize.
inline std::size_t RecordSizeOf(const RainbowTable& descriptor) {
  return static_cast<std::uint16_t>(descriptor.RecordSize);
}

// A lookup table read into memory: its bytes from the start of the file,
// and whether they reach its end (or every entry that an entry number can
// name). A read that failed leaves Complete false; lookups beyond the bytes
// held then go to the file itself.
struct HeldTable {
  bool Loaded = false;
  bool Complete = false;
  WholeFileBytes Held;
};

// The files of the catalogue as a run holds them.
struct RainbowCatalogue {
  // Before the configuration is read: no paths, nothing open, the main
  // file's record size preset.
  RainbowTable RainbowTables[kRainbowTableCount] = {
      {"Database", "", static_cast<std::int16_t>(kMainRecordSize), 0, 1, -1, 0},
      {"Database-Progs", "", 0, 0, 0, -1, 0},
      {"Database-Producers", "", 0, 0, 0, -1, 0},
      {"Database-Progtypes", "", 0, 0, 0, -1, 0},
      {"Database-Directories", "", 0, 0, 0, -1, 0},
      {"Database-Languages", "", 0, 0, 0, -1, 0},
  };
  // The configuration file while its statements are read; -1 otherwise.
  int ConfigHandle = -1;
  // The directories table, opened anew after the conversion; -1 when not open.
  int DirectoriesHandle = -1;
  BufferedReader DirectoriesReader;
  // The one buffer for every record read from a lookup table's file.
  unsigned char TableRecord[kMaxTableRecordSize] = {};
  // The lookup tables as read whole at their first lookup, indexed like
  // RainbowTables, and where their memory comes from.
  HeldTable HeldTables[kRainbowTableCount];
  unsigned char* (*AllocateHeldBytes)(std::size_t size) = AllocateFileBytes;
};

// Opens `path` read-only as a record source (a regular file, read no
// further than `size`, its size at the open). ZX-Rainbow's configurations
// hold DOS paths: when nothing is found under the path as written, it is
// tried once more with "\" read as "/" and every component matched
// regardless of case. Returns the handle, or -errno of the last attempt.
int OpenTableFile(const char* path, std::int64_t& size);

// Closes the configuration, the six table files and the directories table,
// whichever are open, and marks them closed.
void CloseTableFiles(RainbowCatalogue& catalogue);

// A lookup-table record: two bytes not interpreted, the text length, the
// text.
inline constexpr std::size_t kTableTextLengthOffset = 2;
inline constexpr std::size_t kTableTextOffset = 3;

// The text of a lookup-table record of `record_size` bytes (at least 3): at
// most `max_length` characters and never past the record's end.
inline std::string_view TableRecordText(const unsigned char* record, std::size_t record_size,
                                        std::size_t max_length) {
  std::size_t length = record[kTableTextLengthOffset];
  if (length > max_length) length = max_length;
  if (length > record_size - kTableTextOffset) length = record_size - kTableTextOffset;
  return std::string_view(reinterpret_cast<const char*>(record + kTableTextOffset), length);
}

// The text of entry `entry` (counted from 1; 0 means none) of table
// `table`, at most `max_length` characters; empty when there is no such
// entry. The table is read whole at its first lookup and answered from
// memory afterwards, with the answers and failures that positioning the
// file and reading the entry give. A table that cannot be positioned, or
// for which the memory cannot be had, ends the run.
std::string_view TableEntryText(RainbowCatalogue& catalogue, std::size_t table, std::uint16_t entry,
                                std::size_t max_length);

// Where entry `entry` of table `table` stands in memory when the table is
// held and holds that entry, or nullptr (no entry, a table not yet read or
// read only in part). Nothing is read and nothing fails: the answer serves
// to fetch an entry's bytes ahead of its lookup.
inline const unsigned char* HeldEntryBytes(const RainbowCatalogue& catalogue, std::size_t table,
                                           std::uint16_t entry) {
  const HeldTable& held = catalogue.HeldTables[table];
  if (entry == 0 || !held.Loaded) return nullptr;
  const std::size_t record_size = RecordSizeOf(catalogue.RainbowTables[table]);
  const std::size_t offset = (entry - 1u) * record_size;
  return offset + record_size <= held.Held.Size ? held.Held.Bytes.get() + offset : nullptr;
}

// Sets the column `target` to the text of entry `entry` of table `table`,
// cut to `max_length` (the column's capacity unless less is given). A NUL
// byte inside the text ends it where the column takes it.
template <std::size_t N>
void FetchTableText(RainbowCatalogue& catalogue, std::size_t table, std::uint16_t entry,
                    char (&target)[N], std::size_t max_length = N - 1) {
  // An entry of a held table is taken where it stands, without the call.
  if (const unsigned char* record = HeldEntryBytes(catalogue, table, entry)) {
    const std::size_t record_size = RecordSizeOf(catalogue.RainbowTables[table]);
    SetColumn(target, TableRecordText(record, record_size, max_length), max_length);
  } else {
    SetColumn(target, TableEntryText(catalogue, table, entry, max_length), max_length);
  }
}

// Offers the text of every record of the directories table, in file order,
// to `game_dirs`. Called after every file has been closed.
void ReadDirectoriesTable(RainbowCatalogue& catalogue, GameDirList& game_dirs);

}  // namespace vorlik
