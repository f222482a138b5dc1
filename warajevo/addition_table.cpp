#include "warajevo/addition_table.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/byte_hash.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/whole_file.h"
#include "warajevo/dbase_header.h"

namespace vorlik {
namespace {

// The header of a one-field dBASE table as the Warajevo program writes it:
// the table header, one descriptor and two bytes that end it. A standard
// dBASE writer ends it with one byte.
constexpr std::uint32_t kWarajevoHeaderLength = 66;
constexpr std::uint32_t kShortestHeader = 65;

std::size_t KindIndex(AdditionLookup lookup) {
  return static_cast<std::size_t>(lookup);
}

// The kind of lookup that a record's kind character answers, or -1.
int KindAnswered(unsigned char record_kind) {
  switch (record_kind) {
    case 'P':
      return static_cast<int>(AdditionLookup::kPublisher);
    case 'V':
      return static_cast<int>(AdditionLookup::kProgramType);
    case 'J':
      return static_cast<int>(AdditionLookup::kLanguage);
    case 'T':
    case 'S':
    case 'M':
      return static_cast<int>(AdditionLookup::kFileEntry);
    default:
      return -1;
  }
}

bool Answers(AdditionLookup lookup, unsigned char record_kind) {
  return KindAnswered(record_kind) == static_cast<int>(lookup);
}

// Where the records lie as the table header gives it.
struct AdditionLayout {
  std::uint32_t HeaderLength = kWarajevoHeaderLength;
  std::uint32_t RecordLength = kAdditionRecordSize;
};

// Reads the header and record lengths from the start of the table, where
// it stands since its open, and keeps each that is plausible: a header that
// holds the one descriptor and ends within the file's `file_size`, a record
// that holds the known field. Either value that is not gives way, on its
// own, to the layout the Warajevo program writes.
AdditionLayout ReadAdditionLayout(int handle, std::int64_t file_size) {
  unsigned char bytes[kDbaseLengthBytes];
  // No further than the file reached at its open.
  const std::size_t wanted = file_size < static_cast<std::int64_t>(kDbaseLengthBytes)
                                 ? static_cast<std::size_t>(file_size)
                                 : kDbaseLengthBytes;
  std::size_t got = 0;
  if (const int error = ReadUpTo(handle, bytes, wanted, got); error != 0)
    FailSystem("Read addition file", error);
  AdditionLayout layout;
  if (got < kDbaseLengthBytes) return layout;
  const DbaseLengths lengths = DbaseLengthsOf(bytes);
  if (lengths.HeaderLength >= kShortestHeader && lengths.HeaderLength <= file_size) {
    layout.HeaderLength = lengths.HeaderLength;
  }
  if (lengths.RecordLength >= kAdditionRecordSize) layout.RecordLength = lengths.RecordLength;
  return layout;
}

}  // namespace

std::size_t CompactAdditionRecords(unsigned char* bytes, std::size_t size,
                                   std::size_t record_length) {
  if (record_length <= kAdditionRecordSize) return size;
  std::size_t count = 0;
  for (std::size_t from = 0; from + kAdditionRecordSize <= size; from += record_length) {
    // Each record moves to where it would stand without the added bytes, at
    // or before its place, so none is overwritten before it has moved.
    std::memmove(bytes + count * kAdditionRecordSize, bytes + from, kAdditionRecordSize);
    ++count;
  }
  return count * kAdditionRecordSize;
}

void LoadAdditionTable(AdditionTable& table) {
  const std::int64_t file_size = table.Size;
  const AdditionLayout layout = ReadAdditionLayout(table.Handle, file_size);
  const std::int64_t first_record = layout.HeaderLength;
  const std::int64_t pos = Files().SeekSet(table.Handle, first_record);
  if (pos < 0) FailSystem("Seek addition file", static_cast<int>(pos));
  const std::int64_t said = file_size > first_record ? file_size - first_record : 0;

  WholeFileOptions options;
  options.Limit = kMaxHeldAddition;
  WholeFileBytes& held = table.Held;
  int error = ReadWholeFile(table.Handle, static_cast<std::uint64_t>(said), options, held);
  if (error == 0) {
    held.Size = CompactAdditionRecords(held.Bytes.get(), held.Size, layout.RecordLength);
    error = table.Index.Assign(held.Bytes.get(), held.Size);
  }
  if (error != 0) FailSystem("Read addition file", error);
  table.Loaded = true;
}

int AdditionIndex::Assign(const unsigned char* table, std::size_t size) {
  table_ = table;
  record_count_ = size / kAdditionRecordSize;
  for (KindRange& range : ranges_) range = KindRange{};
  for (std::size_t i = 0; i < record_count_; ++i) {
    const int kind = KindAnswered(Record(i)[kAdditionKind]);
    if (kind < 0) continue;
    KindRange& range = ranges_[static_cast<std::size_t>(kind)];
    if (range.Count++ == 0) range.First = i;
    range.End = i + 1;
  }
  tables_.reset(new (std::nothrow) KeyTable[kKeyTableCount]);
  return tables_ == nullptr ? -ENOMEM : 0;
}

const AdditionIndex::KeyTable* AdditionIndex::TableFor(const AdditionKey& wanted) {
  KeyTable& keys = tables_[wanted.Table];
  if (keys.Built) return &keys;
  const AdditionLookup lookup = wanted.Lookup;
  const std::size_t key_length = wanted.Bytes.size();
  const KindRange& range = ranges_[KindIndex(lookup)];
  const std::size_t start = AdditionKeyStart(lookup);
  static_assert(SlotCountFor(kMostRecords) <= (std::size_t{1} << kRecordBits),
                "the low bits of a hash reach every slot of the largest table");
  const std::size_t slot_count = SlotCountFor(range.Count);
  keys.Slots.reset(static_cast<Slot*>(std::calloc(slot_count, sizeof(Slot))));
  if (!keys.Slots) return nullptr;
  keys.SlotCount = slot_count;
  keys.Built = true;
  auto insert = [&](std::size_t record_number, std::uint32_t hash) {
    const unsigned char* key = Record(record_number) + start;
    for (std::size_t s = HomeSlot(hash, slot_count);; s = NextSlot(s, slot_count)) {
      Slot& slot = keys.Slots[s];
      if (slot == 0) {
        slot = HashBits(hash) | static_cast<std::uint32_t>(record_number + 1);
        return;
      }
      // A key met before keeps its earlier record: the first match wins.
      if (HashBits(slot) == HashBits(hash) &&
          KeyBytesEqual(Record((slot & kRecordMask) - 1) + start,
                        std::string_view(reinterpret_cast<const char*>(key), key_length)))
        return;
    }
  };
  // The records come in file order, their slots in random order: each
  // record's slot is fetched a few records before it is filled, so that the
  // misses overlap. The records still go in in file order.
  constexpr std::size_t kAhead = 16;
  struct Pending {
    std::size_t Record;
    std::uint32_t Hash;
  };
  Pending pending[kAhead];
  std::size_t waiting = 0;
  for (std::size_t i = range.First; i < range.End; ++i) {
    const unsigned char* record = Record(i);
    if (!Answers(lookup, record[kAdditionKind])) continue;
    const unsigned char* key = record + start;
    // A NUL among the compared bytes never equals a key character.
    if (std::memchr(key, '\0', key_length) != nullptr) continue;
    const std::uint32_t hash = HashBytes(key, key_length);
    __builtin_prefetch(&keys.Slots[HomeSlot(hash, slot_count)]);
    Pending& next = pending[waiting % kAhead];
    if (waiting >= kAhead) insert(next.Record, next.Hash);
    next = Pending{i, hash};
    ++waiting;
  }
  const std::size_t first_left = waiting > kAhead ? waiting - kAhead : 0;
  for (std::size_t w = first_left; w < waiting; ++w)
    insert(pending[w % kAhead].Record, pending[w % kAhead].Hash);
  return &keys;
}

void FailAdditionIndex() {
  FailSystem("Read addition file", -ENOMEM);
}

}  // namespace vorlik
