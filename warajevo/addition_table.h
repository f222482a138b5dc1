// ADDITION.DBF held in memory: the layout of its records, the one read of
// the whole table, the index over it and the lookups of the conversion.
//
// The table is a run of 61-byte records: a flag byte, the kind character and
// 59 bytes of content. A code record of kind P, V or J matches a key when its
// bytes from position 2 equal the key; a file entry (kind T, S or M) matches
// when its bytes from position 3 do. The first match in file order wins. The
// index gives, for each kind of lookup and key length, the first record that
// each key would find, so that every lookup costs one probe of a hash table
// instead of a scan of the table.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/byte_hash.h"
#include "platform/whole_file.h"

namespace vorlik {

// Positions within an addition record.
inline constexpr std::size_t kAdditionRecordSize = 61;
inline constexpr std::size_t kAdditionKind = 1;    // the kind character
inline constexpr std::size_t kCodeStart = 2;       // a code record's code
inline constexpr std::size_t kCodeTextStart = 6;   // a code record's text
inline constexpr std::size_t kEntryNameStart = 3;  // a file entry's base name
inline constexpr std::size_t kEntryNameLength = 8;
inline constexpr std::size_t kDirectoryStart = 12;  // a file entry's directory
inline constexpr std::size_t kDirectoryLength = 35;

// The most bytes of records that DBFCAT holds: a larger table ends the run
// ("File too large") before it is read.
inline constexpr std::size_t kMaxHeldAddition = std::size_t{1} << 30;

// What a lookup asks for: the text of a publisher, program type or language
// code (records P, V, J), or the file entry of a program (records T, S, M).
enum class AdditionLookup : std::uint8_t { kPublisher, kProgramType, kLanguage, kFileEntry };

// A table whose records are longer than kAdditionRecordSize (a program
// added a field after the known one) has the first kAdditionRecordSize
// bytes of each record moved to the front of `bytes`, one after another;
// the rest of each record is dropped. A record whose first bytes are all
// there counts, however much of the rest the table lacks. Returns the bytes
// that the records now fill; a table of kAdditionRecordSize-byte records is
// left as it is, partial last record included.
std::size_t CompactAdditionRecords(unsigned char* bytes, std::size_t size,
                                   std::size_t record_length);

// Where a lookup's key is compared within a record.
inline std::size_t AdditionKeyStart(AdditionLookup lookup) {
  return lookup == AdditionLookup::kFileEntry ? kEntryNameStart : kCodeStart;
}

// The longest key that a lookup can match: the bytes from the first compared
// one to the end of the record.
inline constexpr std::size_t kMaxAdditionKey = kAdditionRecordSize - kCodeStart;

// A lookup key with what every use of it needs, taken once and used by the
// hints and the lookup alike: its hash and the key table it belongs to (one
// for each kind of lookup and key length). The bytes stay the caller's.
struct AdditionKey {
  static constexpr std::uint16_t kNoTable = 0xFFFF;
  std::string_view Bytes;
  std::uint32_t Hash = 0;
  // kNoTable: the key can match no record (it is empty, or its compared
  // bytes would reach past the record and meet the NUL that ends it).
  std::uint16_t Table = kNoTable;
  AdditionLookup Lookup = AdditionLookup::kPublisher;
  bool Blank = true;  // empty or blanks only: it finds nothing
};

// Whether `key` is empty or blanks only: a word or two of blanks compared
// at a time, as the keys are short.
inline bool IsBlankKey(std::string_view key) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  const char* bytes = key.data();
  const std::size_t length = key.size();
  std::uint64_t word = 0;
  std::uint32_t half = 0;
  if (length >= 8) {
    for (std::size_t i = 0; i + 8 < length; i += 8) {
      std::memcpy(&word, bytes + i, 8);
      if (word != kBlanks) return false;
    }
    std::memcpy(&word, bytes + length - 8, 8);
    return word == kBlanks;
  }
  if (length >= 4) {
    std::memcpy(&half, bytes, 4);
    if (half != static_cast<std::uint32_t>(kBlanks)) return false;
    std::memcpy(&half, bytes + length - 4, 4);
    return half == static_cast<std::uint32_t>(kBlanks);
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] != ' ') return false;
  }
  return true;
}

// The key for `lookup` with the bytes of `key`. Inline: four are made for
// every record.
inline AdditionKey MakeAdditionKey(AdditionLookup lookup, std::string_view key) {
  AdditionKey made;
  made.Bytes = key;
  made.Hash = HashBytes(key);
  made.Lookup = lookup;
  if (!key.empty() && AdditionKeyStart(lookup) + key.size() <= kAdditionRecordSize) {
    made.Table = static_cast<std::uint16_t>(
        static_cast<std::size_t>(lookup) * (kMaxAdditionKey + 1) + key.size());
  }
  made.Blank = IsBlankKey(key);
  return made;
}

// Whether the `key.size()` bytes at `record_bytes` equal the key's: one or
// two word loads for the short keys of the lookups (codes of four bytes,
// file names of nine), the library's compare for longer ones.
inline bool KeyBytesEqual(const unsigned char* record_bytes, std::string_view key) {
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const std::size_t length = key.size();
  std::uint64_t a = 0, b = 0, c = 0, d = 0;
  if (length >= 8 && length <= 16) {
    std::memcpy(&a, record_bytes, 8);
    std::memcpy(&b, k, 8);
    std::memcpy(&c, record_bytes + length - 8, 8);
    std::memcpy(&d, k + length - 8, 8);
  } else if (length >= 4 && length < 8) {
    std::memcpy(&a, record_bytes, 4);
    std::memcpy(&b, k, 4);
    std::memcpy(&c, record_bytes + length - 4, 4);
    std::memcpy(&d, k + length - 4, 4);
  } else {
    return std::memcmp(record_bytes, k, length) == 0;
  }
  return ((a ^ b) | (c ^ d)) == 0;
}

class AdditionIndex {
 public:
  static constexpr std::int64_t kNotFound = -1;

  AdditionIndex() = default;
  AdditionIndex(AdditionIndex&&) = default;
  AdditionIndex& operator=(AdditionIndex&&) = default;

  // Indexes the records in `table` (a partial last record is ignored), at
  // most kMaxHeldAddition bytes; the bytes must outlive the index. 0, or
  // -ENOMEM.
  int Assign(const unsigned char* table, std::size_t size);
  std::size_t RecordCount() const { return record_count_; }
  const unsigned char* Record(std::size_t index) const {
    return table_ + index * kAdditionRecordSize;
  }

  // The first record that answers the key's lookup with its bytes (no NUL
  // inside), kNotFound, or -ENOMEM when the key table it needs cannot be
  // built. Inline: it is the inner step of every lookup of a conversion.
  std::int64_t Find(const AdditionKey& key) {
    const KeyTable* keys = KeyTableOf(key);
    if (keys == nullptr) return kNotFound;
    if (!keys->Built && (keys = TableFor(key)) == nullptr) return -ENOMEM;
    const std::size_t start = AdditionKeyStart(key.Lookup);
    const std::string_view bytes = key.Bytes;
    const std::size_t slot_count = keys->SlotCount;
    for (std::size_t s = HomeSlot(key.Hash, slot_count);; s = NextSlot(s, slot_count)) {
      const Slot slot = keys->Slots[s];
      if (slot == 0) return kNotFound;
      if (HashBits(slot) != HashBits(key.Hash)) continue;
      const std::size_t record = (slot & kRecordMask) - 1;
      if (KeyBytesEqual(Record(record) + start, bytes)) return static_cast<std::int64_t>(record);
    }
  }

  // What to fetch ahead for a lookup to come, so that its two cache misses
  // (the slot, then the record it names) overlap other work: the key's slot,
  // and, once that slot has had time to arrive, the bytes of the record it
  // names; nullptr when there is nothing to fetch (a key table not built
  // yet is left alone). The caller issues the fetch itself: a function
  // whose only effect is a fetch counts as doing nothing, and the compiler
  // may drop its call.
  const void* SlotToFetch(const AdditionKey& key) const {
    const KeyTable* keys = BuiltTableFor(key);
    return keys == nullptr ? nullptr : &keys->Slots[HomeSlot(key.Hash, keys->SlotCount)];
  }
  const unsigned char* RecordToFetch(const AdditionKey& key) const {
    const KeyTable* keys = BuiltTableFor(key);
    if (keys == nullptr) return nullptr;
    const Slot slot = keys->Slots[HomeSlot(key.Hash, keys->SlotCount)];
    if (slot == 0 || HashBits(slot) != HashBits(key.Hash)) return nullptr;
    return Record((slot & kRecordMask) - 1);
  }

 private:
  static constexpr std::size_t kLookupKinds = 4;

  // A slot of an open-addressing table: the record's number plus one in the
  // low bits (0 for an empty slot), the top bits of the key's hash above
  // them. Four bytes a slot keep the table small, and the hash bits spare
  // almost every probe that does not match a visit to the record itself.
  using Slot = std::uint32_t;
  // The record number plus one fills the low bits of a slot, the hash bits
  // the rest.
  static constexpr unsigned kRecordBits = 25;
  static constexpr Slot kRecordMask = (Slot{1} << kRecordBits) - 1;
  static constexpr std::size_t kMostRecords = kMaxHeldAddition / kAdditionRecordSize;
  static_assert(kMostRecords < kRecordMask, "every record number of a held table fits its slot");
  static Slot HashBits(std::uint32_t hash) { return hash & ~kRecordMask; }
  // The slots of a key table for `records` records: half as many again, so
  // that at most two thirds are in use and the probes stay within a cache
  // line or two, at about 6 bytes a record whatever their count (a power
  // of two would take up to twice that).
  static constexpr std::size_t SlotCountFor(std::size_t records) {
    return records + records / 2 + 16;
  }
  // The slot where a key's probe starts: the hash's low bits (its high bits
  // are kept in the slot) scaled to the table's slot count, which need not
  // be a power of two; the probe goes on slot by slot and wraps at the end.
  static std::size_t HomeSlot(std::uint32_t hash, std::size_t slot_count) {
    return static_cast<std::size_t>((std::uint64_t{hash & kRecordMask} * slot_count) >>
                                    kRecordBits);
  }
  static std::size_t NextSlot(std::size_t slot, std::size_t slot_count) {
    return slot + 1 == slot_count ? 0 : slot + 1;
  }
  // The records that answer one kind of lookup, keyed by their bytes of one
  // length; built at the first lookup that needs it.
  struct FreeSlots {
    void operator()(Slot* slots) const { std::free(slots); }
  };
  struct KeyTable {
    bool Built = false;
    std::unique_ptr<Slot[], FreeSlots> Slots;
    std::size_t SlotCount = 0;
  };
  static constexpr std::size_t kKeyTableCount = kLookupKinds * (kMaxAdditionKey + 1);
  static_assert(kKeyTableCount <= AdditionKey::kNoTable);
  // Where the records of one kind of lookup lie, from one pass at Assign.
  struct KindRange {
    std::size_t First = 0;
    std::size_t End = 0;  // one past the last
    std::size_t Count = 0;
  };

  // The key table that `key` belongs to, built at its first use; nullptr
  // when its memory cannot be had.
  const KeyTable* TableFor(const AdditionKey& key);
  // The key table that `key` belongs to, built or not; nullptr for a key
  // that can match nothing, or before Assign.
  const KeyTable* KeyTableOf(const AdditionKey& key) const {
    if (key.Table == AdditionKey::kNoTable || tables_ == nullptr) return nullptr;
    return &tables_[key.Table];
  }
  // The built key table that `key` belongs to, or nullptr.
  const KeyTable* BuiltTableFor(const AdditionKey& key) const {
    const KeyTable* keys = KeyTableOf(key);
    return keys != nullptr && keys->Built ? keys : nullptr;
  }

  const unsigned char* table_ = nullptr;
  std::size_t record_count_ = 0;
  KindRange ranges_[kLookupKinds];
  // Indexed by kind and key length (AdditionKey::Table); made at Assign.
  std::unique_ptr<KeyTable[]> tables_;
};

// ADDITION.DBF as a run holds it: the file, and its records past the
// header, read whole when the first record with a key that is not blank
// needs them (longer records cut to their known bytes in place), with the
// index over them. A run whose keys are all blank never reads it.
struct AdditionTable {
  int Handle = -1;
  std::int64_t Size = 0;  // at its open: nothing past it is read
  bool Loaded = false;
  WholeFileBytes Held;
  AdditionIndex Index;
};

// Reads the records of ADDITION.DBF, as far as its size at the open, into
// one allocation, and indexes them; a failure ends the run.
void LoadAdditionTable(AdditionTable& table);
// Ends the run: a key table's memory could not be had.
[[noreturn]] void FailAdditionIndex();

}  // namespace vorlik
