// DBFCAT: the Warajevo catalogue in the current directory into WARABASE.DAT
// and PATHS.INI. The run, its CloseAll, and everything that lives for a
// whole run, in one place, so that a test or a fuzzer can run a conversion
// in-process and start the next one afresh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalog/catalogue_entry.h"
#include "catalog/progress.h"
#include "platform/worker_thread.h"
#include "warajevo/addition_table.h"
#include "warajevo/software_table.h"

namespace vorlik {

// The records taken from SOFTWARE.DBF and not written yet, by their
// number in the run: the helper thread converts them while the lines
// before them are written. Only the helper writes a record's outcome and
// line, until the run has waited for it.
inline constexpr std::size_t kRingRecords = 1024;

struct RecordRing {
  struct Converted {
    const unsigned char* Record = nullptr;
    RecordOutcome Outcome = RecordOutcome::kConverted;
    std::uint16_t Length = 0;
    char Line[kCatalogueLineRoom];
  };
  Converted Records[kRingRecords];
  // The helper's: the keys of the record it converts next, when it made
  // them with the record before (to fetch that record's slots ahead).
  RecordKeys NextKeys;
  std::size_t NextKeysOf = SIZE_MAX;

  Converted& Of(std::size_t record) { return Records[record % kRingRecords]; }
};

struct DbfcatState {
  SoftwareTable Software;
  AdditionTable Addition;
  std::uint32_t RecordCount = 0;
  ProgressLine Progress;
  RecordRing Ring;
  WorkerThread Converter;
};

// The state of the run; the entry and CloseAll reach it here, everything
// below them is handed it.
DbfcatState& Dbfcat();
// Back to the state at program start: this program's, the catalogue
// output's and the console's. Open files are forgotten, not closed; the
// helper thread, stopped by then, is forgotten.
void ResetDbfcatState();

// Closes whichever of SOFTWARE.DBF, ADDITION.DBF and the destination is
// open; safe at any stage and more than once.
void CloseAllDbfcat();

// One whole run from the banner to the final count; ends the program
// through EndProgram (exit code 0) or a failure (exit code 1).
[[noreturn]] void RunDbfcat();

}  // namespace vorlik
