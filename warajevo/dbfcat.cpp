#include "warajevo/dbfcat.h"

#include <iterator>
#include <string_view>

#include "catalog/catalogue_output.h"
#include "catalog/paths_ini.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/record_source.h"

namespace vorlik {
namespace {

DbfcatState g_dbfcat;

int OpenSource(const char* name, const char* action, std::int64_t& size) {
  const int handle = OpenRecordSource(name, size);
  if (handle < 0) FailSystem(action, handle);
  return handle;
}

// What the helper thread converts with: the run's state (the tables and the
// batch) and the catalogue output, whose entry and game directories only
// the helper touches until it has stopped.
struct BatchWork {
  DbfcatState& State;
  CatalogueOutput& Output;
};

// Converts record `item` of the batch into its line, on the helper thread.
// The lookups' slots and records lie anywhere in tables of many megabytes,
// and a miss costs about as much as the rest of the record's conversion; so
// the slots of the next record's keys are asked for while this one is
// converted, and this one's records before its lookups. The next record's
// keys, taken then, serve its lookups too: they are views into the
// reader's buffer, which keeps the batch where it stands until all of it
// is written. False, with the outcome noted, for a record that the run
// must act on first.
bool ConvertBatchRecord(void* context, std::size_t item) {
  BatchWork& work = *static_cast<BatchWork*>(context);
  const SoftwareTable& software = work.State.Software;
  const AdditionIndex& index = work.State.Addition.Index;
  RecordBatch& batch = work.State.Batch;
  RecordBatch::Converted& converted = batch.Records[item];
  const RecordKeys keys =
      batch.NextKeysOf == item ? batch.NextKeys : KeysOf(software, converted.Record);
  for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
    if (const unsigned char* found = index.RecordToFetch(keys.Keys[i])) {
      // A record may reach into the next cache line.
      __builtin_prefetch(found);
      __builtin_prefetch(found + kAdditionRecordSize - 1);
    }
  }
  if (item + 1 < batch.Count) {
    batch.NextKeys = KeysOf(software, batch.Records[item + 1].Record);
    batch.NextKeysOf = item + 1;
    for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
      if (const void* slot = index.SlotToFetch(batch.NextKeys.Keys[i])) __builtin_prefetch(slot);
    }
  }
  converted.Outcome = ConvertSoftwareRecord(software, converted.Record, keys, work.State.Addition,
                                            work.Output.Entry, work.Output.GameDirs);
  if (converted.Outcome != RecordOutcome::kConverted) return false;
  converted.Length = static_cast<std::uint16_t>(FormatCatalogueLine(work.Output.Entry, converted.Line));
  return true;
}

// What a record that the helper declined needs: the addition table read
// (the record is then converted again), or the end of the run.
void ActOnOutcome(DbfcatState& state, RecordOutcome outcome) {
  switch (outcome) {
    case RecordOutcome::kNeedsAdditionTable:
      LoadAdditionTable(state.Addition);
      return;
    case RecordOutcome::kNoIndexMemory:
      FailAdditionIndex();
    case RecordOutcome::kTooManyGameDirs:
      FailTooManyGameDirs();
    case RecordOutcome::kConverted:
      return;
  }
}

// Each record in turn: its progress line, and its catalogue line. The
// records come in batches, all that the reader holds whole without another
// read; the helper converts a batch while this thread writes its lines, so
// the conversion runs beside the two system calls of each record. Every
// read, message and end of the run stays here, in record order: a batch is
// read only when the lines before it are written, as one record at a time
// would be, and the helper leaves each record that needs more (the addition
// table, or an end) to this thread, at that record's turn.
void ConvertRecords(DbfcatState& state, CatalogueOutput& output) {
  SoftwareTable& software = state.Software;
  RecordBatch& batch = state.Batch;
  WorkerThread& converter = state.Converter;
  BatchWork work{state, output};
  converter.Start(ConvertBatchRecord, &work);
  while (const unsigned char* first = ReadSoftwareRecord(software)) {
    batch.Count = 0;
    batch.NextKeysOf = kMaxBatchRecords;
    batch.Records[batch.Count++].Record = first;
    while (batch.Count < kMaxBatchRecords) {
      const unsigned char* held = TakeHeldSoftwareRecord(software);
      if (held == nullptr) break;
      batch.Records[batch.Count++].Record = held;
    }
    converter.Post(0, batch.Count);
    for (std::size_t i = 0; i < batch.Count; ++i) {
      ++state.RecordCount;
      ShowProgress(state.Progress, state.RecordCount);
      while (!converter.WaitFor(i)) {
        ActOnOutcome(state, batch.Records[i].Outcome);
        converter.Post(i, batch.Count);
      }
      const RecordBatch::Converted& converted = batch.Records[i];
      WriteCatalogueLine(output, std::string_view(converted.Line, converted.Length));
    }
  }
  converter.Stop();
}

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
  // The helper reads the tables' bytes: it ends before they go.
  state.Converter.Stop();
  if (state.Software.Handle >= 0) {
    Files().Close(state.Software.Handle);
    state.Software.Handle = -1;
    state.Software.Reader.Detach();
  }
  if (state.Addition.Handle >= 0) {
    Files().Close(state.Addition.Handle);
    state.Addition.Handle = -1;
  }
  CloseCatalogueFile(Catalogue());
}

void RunDbfcat() {
  SetCloseAll(CloseAllDbfcat);
  Print(
      "\nDBFCAT - Convert Warajevo database files to VORLIK database files\n"
      "v1.1, written by the VORLIK tools developers\n"
      "Part of the VORLIK tools for ZX Spectrum program collections\n"
      "\n");
  DbfcatState& state = Dbfcat();
  CatalogueOutput& output = Catalogue();
  state.Software.Handle = OpenSource("SOFTWARE.DBF", "Open source file", state.Software.Size);
  state.Addition.Handle = OpenSource("ADDITION.DBF", "Open addition file", state.Addition.Size);
  OpenCatalogueFile(output, "WARABASE.DAT");
  ReadSoftwareHeader(state.Software);
  SetCatalogueDefaults(output.Entry);
  ConvertRecords(state, output);
  FinishCatalogueFile(output);
  CloseAllDbfcat();
  WritePathsIni(output.GameDirs);
  PrintF("Number of records processed: %u\n", state.RecordCount);
  EndProgram(0);
}

}  // namespace vorlik
