#include "rainbow/prismcat.h"

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "catalog/progress.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "rainbow/config.h"
#include "rainbow/record.h"

namespace vorlik {
namespace {

PrismcatState g_prismcat;

// The next main record into state.MainRecord: true, or false when the file
// has ended (a partial last record is ignored).
bool ReadMainRecordBytes(PrismcatState& state) {
  const long n = state.MainReader.Read(state.MainRecord, kMainRecordSize);
  if (n < 0) FailSystem("Read main file", static_cast<int>(n));
  return static_cast<std::size_t>(n) == kMainRecordSize;
}

// Counts the record, shows the progress line, and appends the record's
// catalogue line to the destination.
void ConvertMainRecord(PrismcatState& state, CatalogueEntry& entry) {
  ++state.RecordCount;
  ShowProgress(state.RecordCount);
  FillCatalogueEntry(ReadMainRecord(state.MainRecord), state.Tables, entry);
  WriteCatalogueLine();
}

}  // namespace

PrismcatState& Prismcat() {
  return g_prismcat;
}

void ResetPrismcatState() {
  g_prismcat = PrismcatState{};
  ResetCatalogue();
  ResetConsole();
}

void CloseAllPrismcat() {
  PrismcatState& state = Prismcat();
  CloseCatalogueFile();
  CloseTableFiles(state.Tables);
  state.MainReader.Detach();
}

void RunPrismcat() {
  SetCloseAll(CloseAllPrismcat);
  Print(
      "\nPRISMCAT - Convert ZX-Rainbow database files to VORLIK database files\n"
      "v1.2, written by the VORLIK tools developers\n"
      "Part of the VORLIK tools for ZX Spectrum program collections\n"
      "\n");
  PrismcatState& state = Prismcat();
  ReadRainbowConfig(state.Tables);
  OpenCatalogueFile("RAINBASE.DAT");
  CatalogueEntry& entry = Catalogue().Entry;
  SetCatalogueDefaults(entry);

  const RainbowTable& main_file = state.Tables.RainbowTables[kMainTable];
  state.MainReader.Attach(main_file.Handle, main_file.Size);
  while (ReadMainRecordBytes(state)) {
    if (IsSkippedKind(state.MainRecord[0])) continue;
    ConvertMainRecord(state, entry);
  }
  FinishCatalogueFile();
  CloseAllPrismcat();
  ReadDirectoriesTable(state.Tables, Catalogue().GameDirs);
  WritePathsIni(Catalogue().GameDirs);
  PrintF("Number of records processed: %u\n", state.RecordCount);
  EndProgram(0);
}

}  // namespace vorlik
