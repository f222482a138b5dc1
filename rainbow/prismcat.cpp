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

// Asks the processor to bring the text of entry `entry` of `table`, when
// the table is held, while other work goes on: from its length to the last
// of the characters that a title or a publisher column takes. That
// is two cache lines where the text crosses from one into the next, as it
// does for most entries of 40 bytes. Always inlined: GCC takes a function
// whose only work is to prefetch for one without effect, and drops the
// calls to it that it has not inlined.
[[gnu::always_inline]] inline void PrefetchEntryText(const RainbowCatalogue& tables,
                                                     std::size_t table, std::uint16_t entry) {
  const unsigned char* bytes = HeldEntryBytes(tables, table, entry);
  if (bytes == nullptr) return;
  static_assert(sizeof(CatalogueEntry::Publisher) == sizeof(CatalogueEntry::Title));
  constexpr std::size_t kTextEnd = kTableTextOffset + sizeof(CatalogueEntry::Title) - 1;
  const std::size_t record_size = RecordSizeOf(tables.RainbowTables[table]);
  __builtin_prefetch(bytes + kTableTextLengthOffset);
  __builtin_prefetch(bytes + (record_size < kTextEnd ? record_size : kTextEnd) - 1);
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
      PrefetchEntryText(state.Tables, kProgsTable, ahead.ProgsIndex);
      PrefetchEntryText(state.Tables, kProducersTable, ahead.ProducersIndex);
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
