#include "warajevo/software_table.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "catalog/catalogue_output.h"
#include "catalog/progress.h"
#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/record_source.h"
#include "warajevo/addition_table.h"
#include "warajevo/dbfcat.h"

namespace vorlik {
namespace {

constexpr std::int64_t kFirstDescriptorOffset = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kEndMarker = 0x1A;

// The table header up to its header length (bytes 8 and 9) and record
// length (bytes 10 and 11), both little-endian.
constexpr std::size_t kLayoutBytes = 12;
// A header holds the 14 descriptors and at least the byte that ends them:
// a standard dBASE writer ends it with that one byte, the Warajevo program
// with one more. A record holds the flag byte and the known fields; a
// program that added a field after them writes longer ones.
constexpr std::uint32_t kShortestHeader = 32 + kKnownFieldCount * kDescriptorSize + 1;
constexpr std::uint32_t kShortestRecord = 1 + kSoftwareRecordSize;

int OpenSource(const char* name, const char* action, std::int64_t& size) {
  const int handle = OpenRecordSource(name, size);
  if (handle < 0) FailSystem(action, handle);
  return handle;
}

// Reads exactly `count` header bytes into the record buffer.
void ReadHeaderBytes(DbfcatState& state, std::size_t count) {
  long n = state.SourceReader.Read(state.Record, count);
  if (n < 0) FailSystem("Read source file", static_cast<int>(n));
  if (static_cast<std::size_t>(n) != count) Fail("Read source file: Unexpected end of file\n");
}

std::uint32_t LittleEndian16(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

// Where the records lie as the table header gives it.
struct SourceLayout {
  std::uint32_t HeaderLength = 0;  // 0: not usable, the descriptors end the header
  std::uint32_t RecordSkip = 0;    // bytes of each record after the known fields
};

// Reads the header and record lengths from the start of the table (where
// the file stands after its open) and keeps each that is plausible for a
// table of the known fields: a header that holds them and ends within the
// file, a record that holds them. Either value that is not (0 or too small
// when nobody filled it in, a header past the end of a damaged file) gives
// way to the layout the Warajevo program writes, on its own.
SourceLayout ReadSourceLayout(DbfcatState& state, std::int64_t size) {
  ReadHeaderBytes(state, kLayoutBytes);
  const std::uint32_t header_length = LittleEndian16(state.Record + 8);
  const std::uint32_t record_length = LittleEndian16(state.Record + 10);
  SourceLayout layout;
  if (header_length >= kShortestHeader && header_length <= size) {
    layout.HeaderLength = header_length;
  }
  if (record_length >= kShortestRecord) layout.RecordSkip = record_length - kShortestRecord;
  return layout;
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

// Reads past the bytes of a record that follow the known fields; 0, or
// -errno. A table that ends among them ends after this record, whose known
// fields are all there: the next read finds the end.
long SkipRecordRest(DbfcatState& state) {
  unsigned char skipped[1024];
  for (std::size_t left = state.SourceRecordSkip; left > 0;) {
    const long n = state.SourceReader.Read(skipped, left < sizeof skipped ? left : sizeof skipped);
    if (n < 0) return n;
    if (n == 0) break;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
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
      n = SkipRecordRest(state);
      if (n == 0) {
        state.Ahead = AheadRead::kRecord;
        return;
      }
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
  std::int64_t source_size = 0;
  state.Source = OpenSource("SOFTWARE.DBF", "Open source file", source_size);
  state.Addition = OpenSource("ADDITION.DBF", "Open addition file", state.AdditionSize);
  OpenCatalogueFile("WARABASE.DAT");

  state.SourceReader.Attach(state.Source, source_size);
  const SourceLayout layout = ReadSourceLayout(state, source_size);
  std::int64_t pos = state.SourceReader.SeekSet(kFirstDescriptorOffset);
  if (pos < 0) FailSystem("Seek source file", static_cast<int>(pos));
  for (std::size_t i = 0; i < kKnownFieldCount; ++i) CheckDescriptor(state);
  if (layout.HeaderLength > 0) {
    // Descriptors of added fields and any padding lie before the records.
    pos = state.SourceReader.SeekSet(layout.HeaderLength);
    if (pos < 0) FailSystem("Seek source file", static_cast<int>(pos));
  } else {
    ReadHeaderBytes(state, 2);
  }
  state.SourceRecordSkip = layout.RecordSkip;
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

namespace {

// The raw bytes of a known field in `record`.
std::string_view FieldOf(const DbfcatState& state, const unsigned char* record, FieldIndex index) {
  const KnownField& field = state.Fields[index];
  return {reinterpret_cast<const char*>(record) + field.Offset, field.Length};
}

// The raw bytes of a known field in the current record.
std::string_view Field(const DbfcatState& state, FieldIndex index) {
  return FieldOf(state, state.Record, index);
}

std::string_view AdditionBytes(const DbfcatState& state, std::size_t start, std::size_t length) {
  return {reinterpret_cast<const char*>(state.Held.Current) + start, length};
}

// A code column becomes the code's text when ADDITION.DBF knows the code.
template <std::size_t N>
bool ReplaceCode(DbfcatState& state, AdditionLookup lookup, char (&column)[N],
                 std::size_t max_length = N - 1) {
  if (!LookupAddition(state, lookup, column)) return false;
  SetColumn(column, AdditionBytes(state, kCodeTextStart, kAdditionRecordSize - kCodeTextStart),
            max_length);
  return true;
}

const char* ExtensionOf(unsigned char kind) {
  switch (kind) {
    case 'T':
      return ".TAP";
    case 'S':
      return ".Z80";
    default:
      return ".MDR";
  }
}

// The directory of the matched file entry, without its trailing blanks (the
// first character always stays), goes to the game directories when it has
// two characters or more.
void OfferDirectory(const DbfcatState& state) {
  const char* directory = reinterpret_cast<const char*>(state.Held.Current) + kDirectoryStart;
  std::size_t length = kDirectoryLength;
  while (length > 1 && directory[length - 1] == ' ') --length;
  length = strnlen(directory, length);
  if (length >= 2) AddGameDir(Catalogue().GameDirs, std::string_view(directory, length));
}

// The file entry's key is TRAKA without its first character.
std::string_view FileEntryKey(std::string_view traka) {
  return traka.empty() ? std::string_view() : traka.substr(1);
}

std::string_view FileEntryKey(const CatalogueEntry& entry) {
  return FileEntryKey(std::string_view(entry.FileName));
}

// A field's text as its column takes it: at most `max_length` bytes, up to
// the first NUL.
std::string_view ColumnText(std::string_view field, std::size_t max_length) {
  const std::string_view text = field.substr(0, max_length);
  return text.substr(0, text.find('\0'));
}

constexpr AdditionLookup kLookups[] = {AdditionLookup::kPublisher, AdditionLookup::kProgramType,
                                       AdditionLookup::kLanguage, AdditionLookup::kFileEntry};

// The keys of the four lookups of `record`, as ConvertSoftwareRecord asks
// them: the code columns and the file entry's key, in the order of kLookups.
struct LookupKeys {
  std::string_view Keys[std::size(kLookups)];
};

// The code columns take four characters of their fields, the file name ten.
constexpr std::size_t kCodeLength = 4;
constexpr std::size_t kTrakaLength = 10;

LookupKeys KeysOf(const DbfcatState& state, const unsigned char* record) {
  LookupKeys keys;
  keys.Keys[0] = ColumnText(FieldOf(state, record, kProizvodj), kCodeLength);
  keys.Keys[1] = ColumnText(FieldOf(state, record, kVrsta), kCodeLength);
  keys.Keys[2] = ColumnText(FieldOf(state, record, kMaterjezik), kCodeLength);
  keys.Keys[3] = FileEntryKey(ColumnText(FieldOf(state, record, kTraka), kTrakaLength));
  return keys;
}

// The slots and records of the lookups lie anywhere in tables of many
// megabytes, and a miss costs about as much as the rest of the record's
// conversion. So they are fetched a record ahead:
// the current record's slots were asked for while the record before it was
// converted, its records are asked for now, before the progress line goes
// to the system, and the slots of the record read ahead are asked for next.
// A fetch outlives the system calls between it and its use.
void PrefetchLookups(const DbfcatState& state, const LookupKeys& now) {
  const AdditionIndex& index = state.Held.Index;
  for (std::size_t i = 0; i < std::size(kLookups); ++i)
    index.PrefetchRecord(kLookups[i], now.Keys[i]);
  if (state.Ahead != AheadRead::kRecord) return;
  const LookupKeys ahead = KeysOf(state, state.AheadRecord);
  for (std::size_t i = 0; i < std::size(kLookups); ++i)
    index.PrefetchSlot(kLookups[i], ahead.Keys[i]);
}

void SetFileEntry(DbfcatState& state, CatalogueEntry& entry) {
  if (!LookupAddition(state, AdditionLookup::kFileEntry, FileEntryKey(entry))) {
    entry.FileName[0] = '\0';
    return;
  }
  SetColumn(entry.FileName, AdditionBytes(state, kEntryNameStart, kEntryNameLength));
  std::strcat(entry.FileName, ExtensionOf(state.Held.Current[kAdditionKind]));
  for (char* c = entry.FileName; *c != '\0'; ++c) *c = AsciiUpper(*c);
  OfferDirectory(state);
}

void SetMemory(CatalogueEntry& entry) {
  const std::string_view memory = entry.Memory;
  const bool big = memory == "128 " || memory == "+2  " || memory == "+3  ";
  SetColumn(entry.Memory, big ? "128" : " 48");
}

}  // namespace

void ConvertSoftwareRecord(DbfcatState& state) {
  CatalogueEntry& entry = Catalogue().Entry;

  ++state.RecordCount;
  SetColumn(entry.Title, Field(state, kPunoime), 30);
  SetColumn(entry.Year, Field(state, kGodiste), 4);
  SetColumn(entry.Memory, Field(state, kKompjuter), 4);
  SetColumn(entry.FileName, Field(state, kTraka), kTrakaLength);
  const LookupKeys keys = KeysOf(state, state.Record);
  SetColumn(entry.Publisher, keys.Keys[0]);
  SetColumn(entry.ProgramType, keys.Keys[1]);
  SetColumn(entry.Language, keys.Keys[2]);

  PrefetchLookups(state, keys);
  ShowProgress(state.RecordCount);

  ReplaceCode(state, AdditionLookup::kPublisher, entry.Publisher);
  ReplaceCode(state, AdditionLookup::kProgramType, entry.ProgramType);
  // The language column keeps three characters of the code's text.
  if (!ReplaceCode(state, AdditionLookup::kLanguage, entry.Language, 3)) {
    SetColumn(entry.Language, "Eng");
  }
  SetFileEntry(state, entry);
  SetMemory(entry);
  WriteCatalogueLine();
}

}  // namespace vorlik
