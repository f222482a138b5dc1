// DBFCAT: the Warajevo catalogue in the current directory into WARABASE.DAT
// and PATHS.INI. The run, its CloseAll, and everything that lives for a
// whole run, in one place, so that a test or a fuzzer can run a conversion
// in-process and start the next one afresh.
#pragma once

#include <cstdint>

#include "catalog/progress.h"
#include "warajevo/addition_table.h"
#include "warajevo/software_table.h"

namespace vorlik {

struct DbfcatState {
  SoftwareTable Software;
  AdditionTable Addition;
  std::uint32_t RecordCount = 0;
  ProgressLine Progress;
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
