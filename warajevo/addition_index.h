// Answers addition-table questions from the table held in memory.
//
// The table is a run of 61-byte records: a flag byte, the kind character and
// 59 bytes of content. A code record of kind P, V or J matches a key when its
// bytes from position 2 equal the key; a file entry (kind T, S or M) matches
// when its bytes from position 3 do. The first match in file order wins. The
// index gives, for each kind of question and key length, the first record
// that each key would find, so that every question costs one probe of a hash
// table instead of a scan of the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vorlik {

inline constexpr std::size_t kAdditionRecordSize = 61;

class AdditionIndex {
 public:
  static constexpr std::int64_t kNotFound = -1;

  // Indexes the records in `table` (a partial last record is ignored); the
  // bytes must outlive the index.
  void Assign(const unsigned char* table, std::size_t size);
  std::size_t RecordCount() const { return record_count_; }
  const unsigned char* Record(std::size_t index) const {
    return table_ + index * kAdditionRecordSize;
  }

  // The first record that answers `kind` ('P', 'V', 'J', or 0 for a file
  // entry of any kind) with `key` (no NUL inside), or kNotFound.
  std::int64_t Find(char kind, std::string_view key);

 private:
  // One slot of an open-addressing table: the hash of a record's key bytes
  // and the record's number plus one (0 for an empty slot). The slots are
  // all a question touches besides the record itself, so that an answer
  // costs few cache misses at any table size.
  struct Slot {
    std::uint32_t Hash;
    std::uint32_t RecordPlusOne;
  };
  // The records that answer one kind of question, keyed by their bytes of
  // one length; built at the first question that needs it.
  struct KeyTable {
    bool Built = false;
    std::vector<Slot> Slots;  // a power of two in size
  };
  // One table per kind of question (P, V, J, file entry) and key length.
  static constexpr std::size_t kQuestionKinds = 4;
  static constexpr std::size_t kMaxKeyLength = kAdditionRecordSize;

  KeyTable& TableFor(std::size_t question, std::size_t key_length);

  const unsigned char* table_ = nullptr;
  std::size_t record_count_ = 0;
  std::vector<KeyTable> tables_;
};

}  // namespace vorlik
