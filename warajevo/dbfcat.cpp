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
// ring) and the catalogue output, whose entry and game directories only
// the helper touches until it has stopped.
struct RingWork {
  DbfcatState& State;
  CatalogueOutput& Output;
};

// Converts record `number` into its line, on the helper thread. The
// lookups' slots and records lie anywhere in tables of many megabytes, and
// a miss costs about as much as the rest of the record's conversion; so
// the slots of the next record's keys are asked for while this one is
// converted (when the next is taken already), and this one's records
// before its lookups. The next record's keys, taken then, serve its
// lookups too: they are views into the reader's buffer, which keeps every
// record taken where it stands until its line is written. False, with the
// outcome noted, for a record that the run must act on first.
bool ConvertRingRecord(void* context, std::size_t number, std::size_t taken) {
  RingWork& work = *static_cast<RingWork*>(context);
  const SoftwareTable& software = work.State.Software;
  const AdditionIndex& index = work.State.Addition.Index;
  RecordRing& ring = work.State.Ring;
  RecordRing::Converted& converted = ring.Of(number);
  const RecordKeys keys =
      ring.NextKeysOf == number ? ring.NextKeys : KeysOf(software, converted.Record);
  for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
    if (const unsigned char* found = index.RecordToFetch(keys.Keys[i])) {
      // A record may reach into the next cache line.
      __builtin_prefetch(found);
      __builtin_prefetch(found + kAdditionRecordSize - 1);
    }
  }
  if (number + 1 < taken) {
    ring.NextKeys = KeysOf(software, ring.Of(number + 1).Record);
    ring.NextKeysOf = number + 1;
    for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
      if (const void* slot = index.SlotToFetch(ring.NextKeys.Keys[i])) __builtin_prefetch(slot);
    }
  }
  converted.Outcome = ConvertSoftwareRecord(software, converted.Record, keys, work.State.Addition,
                                            work.Output.Entry, work.Output.GameDirs);
  if (converted.Outcome != RecordOutcome::kConverted) return false;
  converted.Length =
      static_cast<std::uint16_t>(FormatCatalogueLine(work.Output.Entry, converted.Line));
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

// Asks for the cache lines of a record's catalogue line, which the helper
// wrote on its own processor: they then come across while the record's
// progress line is written, and the catalogue line's write finds them here.
// Always inlined, as PRISMCAT's fetch: GCC drops the calls to a function
// whose only work is to prefetch where it does not inline it.
[[gnu::always_inline]] inline void FetchLineAhead(const RecordRing::Converted& converted) {
  for (std::size_t at = 0; at < kMaxCatalogueLine; at += 64)
    __builtin_prefetch(converted.Line + at);
  __builtin_prefetch(converted.Line + kMaxCatalogueLine - 1);
}

// How many lines before a read the helper is woken, to be awake when the
// records after it come: about half a millisecond of lines, at two system
// calls a line.
constexpr std::size_t kWakeAhead = 256;

// Each record in turn: its progress line, and its catalogue line. The
// helper converts the records taken while this thread writes the lines
// before them, so the conversion runs beside the two system calls of each
// record. Every read, message and end of the run stays on this thread, in
// record order: records are taken ahead only as far as the reader holds
// them without a read, a read comes only when every line before it is
// written (as when one record is taken at a time), and the helper leaves a
// record that needs more (the addition table, or an end) to this thread,
// at that record's turn. Records are handed on half a ring at a time, so
// the helper, woken once for each, is awake again before it is waited for.
void ConvertRecords(DbfcatState& state, CatalogueOutput& output) {
  SoftwareTable& software = state.Software;
  RecordRing& ring = state.Ring;
  WorkerThread& converter = state.Converter;
  RingWork work{state, output};
  // A table that one read holds converts in milliseconds: a helper thread
  // would cost more than it gives there.
  converter.Start(ConvertRingRecord, &work, software.Size > std::int64_t{kSoftwareReadBlock});
  std::size_t taken = 0;    // records taken from the table, all handed to the helper
  std::size_t written = 0;  // records whose lines are written
  bool read_next = false;   // the reader holds no record past those taken
  bool woken = false;       // the helper is woken for the records of that read
  for (;;) {
    if (written == taken) {
      const unsigned char* record = ReadSoftwareRecord(software);
      if (record == nullptr) break;
      ring.Of(taken++).Record = record;
      read_next = woken = false;
    }
    if (taken - written <= kRingRecords / 2 && !read_next) {
      while (taken - written < kRingRecords) {
        const unsigned char* held = TakeHeldSoftwareRecord(software);
        if (held == nullptr) {
          // The reader holds no more: a read comes once these are written.
          read_next = true;
          break;
        }
        ring.Of(taken++).Record = held;
      }
      converter.Add(taken);
    }
    if (read_next && !woken && taken - written <= kWakeAhead) {
      converter.Expect();
      woken = true;
    }
    FetchLineAhead(ring.Of(written));
    ++state.RecordCount;
    ShowProgress(state.Progress, state.RecordCount);
    while (!converter.WaitFor(written)) {
      ActOnOutcome(state, ring.Of(written).Outcome);
      converter.Retry();
    }
    const RecordRing::Converted& converted = ring.Of(written++);
    WriteCatalogueLine(output, std::string_view(converted.Line, converted.Length));
  }
  converter.Stop();
}

}  // namespace

DbfcatState& Dbfcat() {
  return g_dbfcat;
}

void ResetDbfcatState() {
  // Member by member: the ring's slots (a few hundred KiB, which a fuzzer
  // would clear thousands of times a second) are written before they are
  // read, and need no reset.
  DbfcatState& state = g_dbfcat;
  state.Converter.Stop();
  state.Software = SoftwareTable();
  state.Addition = AdditionTable();
  state.RecordCount = 0;
  state.Progress = ProgressLine();
  state.Ring.NextKeysOf = SIZE_MAX;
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
