#include "warajevo/addition_index.h"

#include <cstring>

namespace vorlik {
namespace {

// The position in a record where the compared bytes begin, and whether a
// record's kind character answers a question.
constexpr std::size_t kCodeStart = 2;
constexpr std::size_t kEntryNameStart = 3;
constexpr std::size_t kFileQuestion = 3;

std::size_t QuestionOf(char kind) {
  switch (kind) {
    case 'P':
      return 0;
    case 'V':
      return 1;
    case 'J':
      return 2;
    case 0:
      return kFileQuestion;
    default:
      return kFileQuestion + 1;  // no record answers
  }
}

bool Answers(std::size_t question, unsigned char record_kind) {
  switch (question) {
    case 0:
      return record_kind == 'P';
    case 1:
      return record_kind == 'V';
    case 2:
      return record_kind == 'J';
    default:
      return record_kind == 'T' || record_kind == 'S' || record_kind == 'M';
  }
}

// FNV-1a over the key bytes, then mixed so that the low bits, which pick the
// slot, depend on every byte.
std::uint32_t HashOf(const unsigned char* bytes, std::size_t length) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace

void AdditionIndex::Assign(const unsigned char* table, std::size_t size) {
  table_ = table;
  record_count_ = size / kAdditionRecordSize;
  tables_.assign(kQuestionKinds * (kMaxKeyLength + 1), KeyTable{});
}

AdditionIndex::KeyTable& AdditionIndex::TableFor(std::size_t question, std::size_t key_length) {
  KeyTable& keys = tables_[question * (kMaxKeyLength + 1) + key_length];
  if (keys.Built) return keys;
  keys.Built = true;
  const std::size_t start = question == kFileQuestion ? kEntryNameStart : kCodeStart;
  std::size_t answering = 0;
  for (std::size_t i = 0; i < record_count_; ++i) answering += Answers(question, Record(i)[1]);
  // At most half the slots in use keeps the probes short.
  std::size_t slot_count = 16;
  while (slot_count < 2 * answering) slot_count *= 2;
  keys.Slots.assign(slot_count, Slot{0, 0});
  const std::size_t mask = slot_count - 1;
  for (std::size_t i = 0; i < record_count_; ++i) {
    const unsigned char* record = Record(i);
    if (!Answers(question, record[1])) continue;
    const unsigned char* key = record + start;
    // A NUL among the compared bytes never equals a key character.
    if (std::memchr(key, '\0', key_length) != nullptr) continue;
    const std::uint32_t hash = HashOf(key, key_length);
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      Slot& slot = keys.Slots[s];
      if (slot.RecordPlusOne == 0) {
        slot = Slot{hash, static_cast<std::uint32_t>(i + 1)};
        break;
      }
      // A key met before keeps its earlier record: the first match wins.
      if (slot.Hash == hash &&
          std::memcmp(Record(slot.RecordPlusOne - 1) + start, key, key_length) == 0)
        break;
    }
  }
  return keys;
}

std::int64_t AdditionIndex::Find(char kind, std::string_view key) {
  const std::size_t question = QuestionOf(kind);
  if (question > kFileQuestion || table_ == nullptr) return kNotFound;
  const std::size_t start = question == kFileQuestion ? kEntryNameStart : kCodeStart;
  // Compared bytes beyond the record meet the NUL that ends it: no match.
  if (key.empty() || start + key.size() > kAdditionRecordSize) return kNotFound;
  const KeyTable& keys = TableFor(question, key.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
  const std::uint32_t hash = HashOf(bytes, key.size());
  const std::size_t mask = keys.Slots.size() - 1;
  for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
    const Slot& slot = keys.Slots[s];
    if (slot.RecordPlusOne == 0) return kNotFound;
    if (slot.Hash == hash &&
        std::memcmp(Record(slot.RecordPlusOne - 1) + start, bytes, key.size()) == 0)
      return static_cast<std::int64_t>(slot.RecordPlusOne - 1);
  }
}

}  // namespace vorlik
