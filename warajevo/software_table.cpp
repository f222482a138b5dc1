#include "warajevo/software_table.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "catalog/catalogue_output.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"
#include "warajevo/dbfcat_state.h"

namespace vorlik {
namespace {

constexpr std::int64_t kFirstDescriptorOffset = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kEndMarker = 0x1A;

int OpenSource(const char* name, const char* action) {
  int handle = -ENOMEM;
  try {
    handle = Files().Open(ResolveFixedName(name), OpenMode::kReadOnly);
  } catch (const std::bad_alloc&) {
    // The directory listing that finds the name did not fit in memory.
  }
  if (handle < 0) FailSystem(action, handle);
  return handle;
}

// Reads exactly `count` header bytes into the record buffer.
void ReadHeaderBytes(DbfcatState& state, std::size_t count) {
  long n = state.SourceReader.Read(state.Record, count);
  if (n < 0) FailSystem("Read source file", static_cast<int>(n));
  if (static_cast<std::size_t>(n) != count) Fail("Read source file: Unexpected end of file\n");
}

// Announces the descriptor's field and fixes its offset from the order of
// the known-field table, whatever the order of the descriptors.
void CheckDescriptor(DbfcatState& state) {
  ReadHeaderBytes(state, kDescriptorSize);
  const char* raw = reinterpret_cast<const char*>(state.Record);
  const std::string_view name(raw, strnlen(raw, kDescriptorSize));
  std::uint8_t sum = 0;
  for (KnownField& field : state.Fields) {
    if (name == field.Name) {
      PrintF("Found field [%-10s] = %3u\n", field.Name, static_cast<unsigned>(sum));
      field.Offset = sum;
      return;
    }
    sum = static_cast<std::uint8_t>(sum + field.Length);
  }
  FailF("Unknown field: \"%.*s\"\n", static_cast<int>(name.size()), name.data());
}

// Reads the record after the current one into state.AheadRecord and notes
// in state.Ahead what the read gave; nothing is reported here.
void ReadAhead(DbfcatState& state) {
  unsigned char flag = 0;
  long n = state.SourceReader.Read(&flag, 1);
  if (n == 1) {
    if (flag == kEndMarker) {
      state.Ahead = AheadRead::kEnd;
      return;
    }
    n = state.SourceReader.Read(state.AheadRecord, kSoftwareRecordSize);
    if (static_cast<std::size_t>(n) == kSoftwareRecordSize) {
      state.Ahead = AheadRead::kRecord;
      return;
    }
  }
  if (n < 0) {
    state.Ahead = AheadRead::kError;
    state.AheadError = static_cast<int>(n);
    return;
  }
  state.Ahead = AheadRead::kTruncated;
}

}  // namespace

void OpenTables(DbfcatState& state) {
  state.Source = OpenSource("SOFTWARE.DBF", "Open source file");
  state.Addition = OpenSource("ADDITION.DBF", "Open addition file");
  OpenCatalogueFile("WARABASE.DAT");

  state.SourceReader.Attach(state.Source);
  std::int64_t pos = state.SourceReader.SeekSet(kFirstDescriptorOffset);
  if (pos < 0) FailSystem("Seek source file", static_cast<int>(pos));
  for (std::size_t i = 0; i < kKnownFieldCount; ++i) CheckDescriptor(state);
  ReadHeaderBytes(state, 2);
  Print("\n");
  SetCatalogueDefaults(Catalogue().Entry);
}

bool ReadSoftwareRecord(DbfcatState& state) {
  if (state.Ahead == AheadRead::kNotRead) ReadAhead(state);
  switch (state.Ahead) {
    case AheadRead::kRecord:
      std::memcpy(state.Record, state.AheadRecord, kSoftwareRecordSize);
      ReadAhead(state);
      return true;
    case AheadRead::kError:
      FailSystem("Read source file", state.AheadError);
    case AheadRead::kTruncated:
      PrintError("WARNING: Unexpected end-of-file!\n");
      state.Ahead = AheadRead::kEnd;
      return false;
    case AheadRead::kNotRead:
    case AheadRead::kEnd:
      break;
  }
  return false;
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

}  // namespace vorlik
