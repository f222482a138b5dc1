#include "warajevo/dbfcat.h"

#include <iterator>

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

// Each record in turn: its progress line, its entry and its catalogue line.
// The lookups' slots and records lie anywhere in tables of many megabytes,
// and a miss costs about as much as the rest of the record's conversion; so
// the slots of the next record's keys are asked for while this one is
// converted, when the reader already holds that record, and its records
// before its progress line goes to the system. Its keys, taken then, serve
// its lookups too: they are views into the reader's buffer, which keeps
// that record where it stands until it has been read. A fetch outlives the
// system calls between it and its use.
void ConvertRecords(DbfcatState& state, CatalogueOutput& output) {
  SoftwareTable& software = state.Software;
  const AdditionIndex& index = state.Addition.Index;
  RecordKeys keys;
  bool have_keys = false;
  while (const unsigned char* record = ReadSoftwareRecord(software)) {
    if (!have_keys) keys = KeysOf(software, record);
    for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
      if (const unsigned char* found = index.RecordToFetch(keys.Keys[i])) {
        // A record may reach into the next cache line.
        __builtin_prefetch(found);
        __builtin_prefetch(found + kAdditionRecordSize - 1);
      }
    }
    RecordKeys next_keys;
    const unsigned char* next = PeekSoftwareRecord(software);
    have_keys = next != nullptr;
    if (have_keys) {
      next_keys = KeysOf(software, next);
      for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
        if (const void* slot = index.SlotToFetch(next_keys.Keys[i])) __builtin_prefetch(slot);
      }
    }
    ++state.RecordCount;
    ShowProgress(state.Progress, state.RecordCount);
    ConvertSoftwareRecord(software, record, keys, state.Addition, output.Entry, output.GameDirs);
    WriteCatalogueLine(output);
    keys = next_keys;
  }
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
