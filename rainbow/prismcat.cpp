#include "rainbow/prismcat.h"

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "rainbow/config.h"
#include "rainbow/record.h"

namespace vorlik {
namespace {

PrismcatState g_prismcat;

// The bytes of the next main record, or nullptr when the file has ended (a
// partial last record is ignored). A record that the reader's buffer holds
// whole is used where it stands; any other is put together in
// state.MainRecord. Either stays valid until the next record is read.
const unsigned char* ReadMainRecordBytes(PrismcatState& state) {
  if (const unsigned char* bytes = state.MainReader.Take(kMainRecordSize)) return bytes;
  const long n = state.MainReader.Read(state.MainRecord, kMainRecordSize);
  if (n < 0) FailSystem("Read main file", static_cast<int>(n));
  return static_cast<std::size_t>(n) == kMainRecordSize ? state.MainRecord : nullptr;
}

// Asks the processor to bring the cache line of `bytes` (a table entry's
// text length and the start of its text) while other work goes on.
void Prefetch(const unsigned char* bytes) {
  if (bytes != nullptr) __builtin_prefetch(bytes + 2);
}

// Counts the record, shows the progress line, and appends the record's
// catalogue line to the destination.
void ConvertMainRecord(PrismcatState& state, const MainRecord& record, CatalogueOutput& output) {
  ++state.RecordCount;
  ShowProgress(state.Progress, state.RecordCount);
  FillCatalogueEntry(record, state.Tables, output.Entry);
  char line[kCatalogueLineRoom];
  WriteCatalogueLine(output, std::string_view(line, FormatCatalogueLine(output.Entry, line)));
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
  CloseCatalogueFile(Catalogue());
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
  CatalogueOutput& output = Catalogue();
  OpenCatalogueFile(output, "RAINBASE.DAT");
  SetCatalogueDefaults(output.Entry);

  const RainbowTable& main_file = state.Tables.RainbowTables[kMainTable];
  state.MainReader.Attach(main_file.Handle, main_file.Size);
  // The record looked at ahead, taken apart once: the next read gives it.
  MainRecord ahead;
  bool have_ahead = false;
  while (const unsigned char* bytes = ReadMainRecordBytes(state)) {
    const bool read_ahead = have_ahead;
    have_ahead = false;
    if (IsSkippedKind(bytes[0])) continue;
    const MainRecord record = read_ahead ? ahead : ReadMainRecord(bytes);
    // The entries of the two large tables that the next record names are
    // fetched while this record is written (random places in some MiB that
    // the writes between two records push out of the caches), when the
    // reader already holds that record: a look at its buffer, nothing is
    // read ahead.
    if (const unsigned char* next = state.MainReader.Peek(kMainRecordSize)) {
      ahead = ReadMainRecord(next);
      have_ahead = true;
      Prefetch(HeldEntryBytes(state.Tables, kProgsTable, ahead.ProgsIndex));
      Prefetch(HeldEntryBytes(state.Tables, kProducersTable, ahead.ProducersIndex));
    }
    ConvertMainRecord(state, record, output);
  }
  FinishCatalogueFile(output);
  CloseAllPrismcat();
  ReadDirectoriesTable(state.Tables, output.GameDirs);
  WritePathsIni(output.GameDirs);
  PrintF("Number of records processed: %u\n", state.RecordCount);
  EndProgram(0);
}

}  // namespace vorlik
