#include "rainbow/prismcat.h"

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "rainbow/close_all.h"
#include "rainbow/convert_record.h"
#include "rainbow/lookup_tables.h"
#include "rainbow/main_record.h"
#include "rainbow/prismcat_state.h"
#include "rainbow/rainbow_config.h"

namespace vorlik {
namespace {

// The next main record into Prismcat().MainRecord: true, or false when the
// file has ended (a partial last record is ignored).
bool ReadMainRecordBytes(PrismcatState& state) {
  const long n = state.MainReader.Read(state.MainRecord, kMainRecordSize);
  if (n < 0) FailSystem("Read main file", static_cast<int>(n));
  return static_cast<std::size_t>(n) == kMainRecordSize;
}

}  // namespace

void RunPrismcat() {
  SetCloseAll(CloseAllPrismcat);
  Print(
      "\nPRISMCAT - Convert ZX-Rainbow database files to VORLIK database files\n"
      "v1.2, written by the VORLIK tools developers\n"
      "Part of the VORLIK tools for ZX Spectrum program collections\n"
      "\n");
  ReadRainbowConfig();
  OpenCatalogueFile("RAINBASE.DAT");
  SetCatalogueDefaults(Catalogue().Entry);

  PrismcatState& state = Prismcat();
  state.MainReader.Attach(state.RainbowTables[kMainTable].Handle);
  while (ReadMainRecordBytes(state)) {
    if (IsSkippedKind(state.MainRecord[0])) continue;
    ConvertMainRecord();
  }
  CloseAllPrismcat();
  ReadDirectoriesTable();
  WritePathsIni(Catalogue().GameDirs);
  PrintF("Number of records processed: %u\n", state.RecordCount);
  EndProgram(0);
}

}  // namespace vorlik
