// PRISMCAT: the ZX-Rainbow catalogue that the configuration in the current
// directory describes, into RAINBASE.DAT and PATHS.INI.
//
// Everything that lives for a whole run is in one PrismcatState, installed
// once for the program, so that a test or a fuzzer can run a conversion
// in-process and start the next one afresh.
#pragma once

#include <cstdint>

#include "catalog/progress.h"
#include "rainbow/tables.h"

namespace vorlik {

struct PrismcatState {
  RainbowCatalogue Tables;
  // The main file is read through large reads; records come out one by one.
  BufferedReader MainReader;
  unsigned char MainRecord[kMainRecordSize] = {};
  std::uint32_t RecordCount = 0;
  ProgressLine Progress;
};

// The state of the run.
PrismcatState& Prismcat();
// Back to the state at program start: this program's, the catalogue
// output's and the console's. Open files are forgotten, not closed.
void ResetPrismcatState();

// Closes the destination catalogue file, the configuration, the six table
// files and the directories table, whichever are open, and marks them
// closed; safe at any stage of the run and more than once.
void CloseAllPrismcat();

// One whole run from the banner to the final count; ends the program
// through EndProgram (exit code 0) or a failure (exit code 1).
[[noreturn]] void RunPrismcat();

}  // namespace vorlik
