#include "warajevo/software_table.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "warajevo/dbase_header.h"

namespace vorlik {
namespace {

constexpr std::int64_t kFirstDescriptorOffset = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr unsigned char kEndMarker = 0x1A;

// A header holds the 14 descriptors and at least the byte that ends them:
// a standard dBASE writer ends it with that one byte, the Warajevo program
// with one more. A record holds the flag byte and the known fields; a
// program that added a field after them writes longer ones.
constexpr std::uint32_t kShortestHeader = 32 + kKnownFieldCount * kDescriptorSize + 1;
constexpr std::uint32_t kShortestRecord = 1 + kSoftwareRecordSize;

// Reads exactly `count` header bytes into the record buffer.
void ReadHeaderBytes(SoftwareTable& table, std::size_t count) {
  long n = table.Reader.Read(table.Record, count);
  if (n < 0) FailSystem("Read source file", static_cast<int>(n));
  if (static_cast<std::size_t>(n) != count) Fail("Read source file: Unexpected end of file\n");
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
SourceLayout ReadSourceLayout(SoftwareTable& table) {
  const std::int64_t size = table.Size;
  ReadHeaderBytes(table, kDbaseLengthBytes);
  const DbaseLengths lengths = DbaseLengthsOf(table.Record);
  SourceLayout layout;
  if (lengths.HeaderLength >= kShortestHeader && lengths.HeaderLength <= size) {
    layout.HeaderLength = lengths.HeaderLength;
  }
  if (lengths.RecordLength >= kShortestRecord)
    layout.RecordSkip = lengths.RecordLength - kShortestRecord;
  return layout;
}

// Announces the descriptor's field and fixes its offset from the order of
// the known-field table, whatever the order of the descriptors.
void CheckDescriptor(SoftwareTable& table) {
  ReadHeaderBytes(table, kDescriptorSize);
  const char* raw = reinterpret_cast<const char*>(table.Record);
  const std::string_view name(raw, strnlen(raw, kDescriptorSize));
  std::uint8_t sum = 0;
  for (KnownField& field : table.Fields) {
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
long SkipRecordRest(SoftwareTable& table) {
  unsigned char skipped[1024];
  for (std::size_t left = table.RecordSkip; left > 0;) {
    const long n = table.Reader.Read(skipped, left < sizeof skipped ? left : sizeof skipped);
    if (n < 0) return n;
    if (n == 0) break;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void ReadSoftwareHeader(SoftwareTable& table) {
  table.Reader.Attach(table.Handle, table.Size);
  const SourceLayout layout = ReadSourceLayout(table);
  std::int64_t pos = table.Reader.SeekSet(kFirstDescriptorOffset);
  if (pos < 0) FailSystem("Seek source file", static_cast<int>(pos));
  for (std::size_t i = 0; i < kKnownFieldCount; ++i) CheckDescriptor(table);
  if (layout.HeaderLength > 0) {
    // Descriptors of added fields and any padding lie before the records.
    pos = table.Reader.SeekSet(layout.HeaderLength);
    if (pos < 0) FailSystem("Seek source file", static_cast<int>(pos));
  } else {
    ReadHeaderBytes(table, 2);
  }
  table.RecordSkip = layout.RecordSkip;
  Print("\n");
}

namespace {

// A record's bytes in the file: its flag, the known fields, the rest.
std::size_t StoredRecordLength(const SoftwareTable& table) {
  return 1 + kSoftwareRecordSize + table.RecordSkip;
}

}  // namespace

const unsigned char* TakeHeldSoftwareRecord(SoftwareTable& table) {
  const std::size_t length = StoredRecordLength(table);
  const unsigned char* bytes = table.Reader.Peek(length);
  if (bytes == nullptr || bytes[0] == kEndMarker) return nullptr;
  return table.Reader.Take(length) + 1;
}

const unsigned char* ReadSoftwareRecord(SoftwareTable& table) {
  // Most records lie whole in the reader's buffer and are used there.
  if (const unsigned char* held = TakeHeldSoftwareRecord(table)) return held;
  unsigned char flag = 0;
  long n = table.Reader.Read(&flag, 1);
  if (n == 1) {
    if (flag == kEndMarker) return nullptr;
    n = table.Reader.Read(table.Record, kSoftwareRecordSize);
    if (static_cast<std::size_t>(n) == kSoftwareRecordSize) {
      n = SkipRecordRest(table);
      if (n == 0) return table.Record;
    }
  }
  if (n < 0) FailSystem("Read source file", static_cast<int>(n));
  PrintError("WARNING: Unexpected end-of-file!\n");
  return nullptr;
}

namespace {

// The raw bytes of a known field in `record`.
std::string_view FieldOf(const SoftwareTable& table, const unsigned char* record,
                         FieldIndex index) {
  const KnownField& field = table.Fields[index];
  return {reinterpret_cast<const char*>(record) + field.Offset, field.Length};
}

// A field's text as its column takes it: at most `max_length` bytes, up to
// the first NUL.
std::string_view ColumnText(std::string_view field, std::size_t max_length) {
  const std::size_t limit = field.size() < max_length ? field.size() : max_length;
  // A few bytes: a loop costs less than a call.
  std::size_t length = 0;
  while (length < limit && field[length] != '\0') ++length;
  return field.substr(0, length);
}

// The code columns take four characters of their fields, the file name ten;
// the file entry's key is the file name without its first character.
constexpr std::size_t kCodeLength = 4;
constexpr std::size_t kTrakaLength = 10;

std::string_view AdditionBytes(const unsigned char* found, std::size_t start, std::size_t length) {
  return {reinterpret_cast<const char*>(found) + start, length};
}

// A code column becomes the code's text when ADDITION.DBF knows the code.
template <std::size_t N>
bool ReplaceCode(const unsigned char* found, char (&column)[N], std::size_t max_length = N - 1) {
  if (found == nullptr) return false;
  SetColumn(column, AdditionBytes(found, kCodeTextStart, kAdditionRecordSize - kCodeTextStart),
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

// The file name from the matched file entry: its base name (up to a NUL),
// the extension its kind gives, in capitals; nothing without a match.
void SetFileEntry(const unsigned char* found, char (&file_name)[13]) {
  std::size_t length = 0;
  if (found != nullptr) {
    const unsigned char* name = found + kEntryNameStart;
    for (; length < kEntryNameLength && name[length] != '\0'; ++length)
      file_name[length] = AsciiUpper(static_cast<char>(name[length]));
    // Four characters and the terminator; the extensions are capitals.
    std::memcpy(file_name + length, ExtensionOf(found[kAdditionKind]), 5);
  } else {
    file_name[0] = '\0';
  }
}

// The directory of the matched file entry, without its trailing blanks (the
// first character always stays), when it has two characters or more;
// empty otherwise.
std::string_view DirectoryOf(const unsigned char* found) {
  if (found == nullptr) return {};
  const char* directory = reinterpret_cast<const char*>(found) + kDirectoryStart;
  std::size_t length = kDirectoryLength;
  // Eight blanks at a time while they are there, then byte by byte.
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  for (std::uint64_t word; length >= 9; length -= 8) {
    std::memcpy(&word, directory + length - 8, 8);
    if (word != kBlanks) break;
  }
  while (length > 1 && directory[length - 1] == ' ') --length;
  length = TextLength(directory, length);
  return length >= 2 ? std::string_view(directory, length) : std::string_view();
}

}  // namespace

RecordKeys KeysOf(const SoftwareTable& table, const unsigned char* record) {
  // The texts from the record first, then each made a key.
  const std::string_view traka = ColumnText(FieldOf(table, record, kTraka), kTrakaLength);
  const std::string_view texts[std::size(kRecordLookups)] = {
      ColumnText(FieldOf(table, record, kProizvodj), kCodeLength),
      ColumnText(FieldOf(table, record, kVrsta), kCodeLength),
      ColumnText(FieldOf(table, record, kMaterjezik), kCodeLength),
      traka.empty() ? std::string_view() : traka.substr(1),
  };
  RecordKeys keys;
  for (std::size_t i = 0; i < std::size(kRecordLookups); ++i)
    keys.Keys[i] = MakeAdditionKey(kRecordLookups[i], texts[i]);
  return keys;
}

RecordOutcome ConvertSoftwareRecord(const SoftwareTable& table, const unsigned char* record,
                                    const RecordKeys& keys, AdditionTable& addition,
                                    CatalogueEntry& entry, GameDirList& game_dirs) {
  const std::string_view title = FieldOf(table, record, kPunoime);
  const std::string_view year = FieldOf(table, record, kGodiste);
  const std::string_view memory = ColumnText(FieldOf(table, record, kKompjuter), 4);
  const bool big = memory == "128 " || memory == "+2  " || memory == "+3  ";
  // A key of blanks finds nothing and needs no table.
  const unsigned char* found[std::size(kRecordLookups)] = {};
  for (std::size_t i = 0; i < std::size(kRecordLookups); ++i) {
    const AdditionKey& key = keys.Keys[i];
    if (key.Blank) continue;
    if (!addition.Loaded) return RecordOutcome::kNeedsAdditionTable;
    const std::int64_t at = addition.Index.Find(key);
    if (at == -ENOMEM) return RecordOutcome::kNoIndexMemory;
    if (at != AdditionIndex::kNotFound)
      found[i] = addition.Index.Record(static_cast<std::size_t>(at));
  }

  SetColumn(entry.Title, title, 30);
  SetColumn(entry.Year, year, 4);
  SetColumn(entry.Memory, big ? "128" : " 48");
  if (!ReplaceCode(found[0], entry.Publisher)) SetColumn(entry.Publisher, keys.Keys[0].Bytes);
  if (!ReplaceCode(found[1], entry.ProgramType)) SetColumn(entry.ProgramType, keys.Keys[1].Bytes);
  // The language column keeps three characters of the code's text.
  if (!ReplaceCode(found[2], entry.Language, 3)) SetColumn(entry.Language, "Eng");
  SetFileEntry(found[3], entry.FileName);
  const std::string_view directory = DirectoryOf(found[3]);
  if (!directory.empty() && !AddGameDir(game_dirs, directory))
    return RecordOutcome::kTooManyGameDirs;
  return RecordOutcome::kConverted;
}

}  // namespace vorlik
