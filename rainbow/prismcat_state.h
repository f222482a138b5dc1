// Everything that lives for a whole PRISMCAT run, in one place, so that a
// test or a fuzzer can run a conversion in-process and start the next one
// afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/buffered_reader.h"
#include "rainbow/rainbow_table.h"

namespace vorlik {

// A lookup table read into memory: its bytes from the start of the file, and
// whether they reach its end (or every entry that an entry number can name).
// A read that failed leaves Complete false; lookups beyond the bytes held
// then go to the file itself.
struct HeldTable {
  bool Loaded = false;
  bool Complete = false;
  std::vector<unsigned char> Bytes;
};

struct PrismcatState {
  // Before the configuration is read: no paths, nothing open, the main
  // file's record size preset.
  RainbowTable RainbowTables[kRainbowTableCount] = {
      {"Database", "", static_cast<std::int16_t>(kMainRecordSize), 0, 1, -1},
      {"Database-Progs", "", 0, 0, 0, -1},
      {"Database-Producers", "", 0, 0, 0, -1},
      {"Database-Progtypes", "", 0, 0, 0, -1},
      {"Database-Directories", "", 0, 0, 0, -1},
      {"Database-Languages", "", 0, 0, 0, -1},
  };
  // The main file is read through large reads; records come out one by one.
  BufferedReader MainReader;
  unsigned char MainRecord[kMainRecordSize] = {};
  // The directories table, opened anew after the conversion; -1 when not open.
  int DirectoriesHandle = -1;
  BufferedReader DirectoriesReader;
  // The one buffer for every record read from a lookup table.
  unsigned char TableRecord[kMaxTableRecordSize] = {};
  // The lookup tables as read whole at their first lookup, indexed like
  // RainbowTables.
  HeldTable HeldTables[kRainbowTableCount];
  std::uint32_t RecordCount = 0;
};

PrismcatState& Prismcat();
// Back to the state at program start: this program's, the catalogue
// output's and the console's. Open files are forgotten, not closed.
void ResetPrismcatState();

}  // namespace vorlik
