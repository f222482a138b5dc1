#include "warajevo/dbfcat.h"

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "warajevo/software_table.h"

namespace vorlik {
namespace {

DbfcatState g_dbfcat;

}  // namespace

DbfcatState& Dbfcat() {
  return g_dbfcat;
}

void ResetDbfcatState() {
  g_dbfcat = DbfcatState{};
  ResetCatalogue();
  ResetConsole();
}

void CloseAllDbfcat() {
  DbfcatState& state = Dbfcat();
  if (state.Source >= 0) {
    Files().Close(state.Source);
    state.Source = -1;
    state.SourceReader.Detach();
  }
  if (state.Addition >= 0) {
    Files().Close(state.Addition);
    state.Addition = -1;
  }
  CloseCatalogueFile();
}

void RunDbfcat() {
  SetCloseAll(CloseAllDbfcat);
  Print(
      "\nDBFCAT - Convert Warajevo database files to VORLIK database files\n"
      "v1.1, written by the VORLIK tools developers\n"
      "Part of the VORLIK tools for ZX Spectrum program collections\n"
      "\n");
  DbfcatState& state = Dbfcat();
  OpenTables(state);
  while (ReadSoftwareRecord(state)) ConvertSoftwareRecord(state);
  FinishCatalogueFile();
  CloseAllDbfcat();
  WritePathsIni(Catalogue().GameDirs);
  PrintF("Number of records processed: %u\n", state.RecordCount);
  EndProgram(0);
}

}  // namespace vorlik
