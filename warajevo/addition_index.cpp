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

}  // namespace

void AdditionIndex::Assign(const unsigned char* table, std::size_t size) {
  table_ = table;
  record_count_ = size / kAdditionRecordSize;
  maps_.assign(kQuestionKinds * (kMaxKeyLength + 1), KeyMap{});
  built_.assign(maps_.size(), false);
}

AdditionIndex::KeyMap& AdditionIndex::MapFor(std::size_t question, std::size_t key_length) {
  const std::size_t slot = question * (kMaxKeyLength + 1) + key_length;
  KeyMap& map = maps_[slot];
  if (built_[slot]) return map;
  built_[slot] = true;
  const std::size_t start = question == kFileQuestion ? kEntryNameStart : kCodeStart;
  map.reserve(record_count_);
  for (std::size_t i = 0; i < record_count_; ++i) {
    const unsigned char* record = Record(i);
    if (!Answers(question, record[1])) continue;
    const char* key = reinterpret_cast<const char*>(record + start);
    // A NUL among the compared bytes never equals a key character.
    if (std::memchr(key, '\0', key_length) != nullptr) continue;
    map.emplace(std::string_view(key, key_length), static_cast<std::uint32_t>(i));
  }
  return map;
}

std::int64_t AdditionIndex::Find(char kind, std::string_view key) {
  const std::size_t question = QuestionOf(kind);
  if (question > kFileQuestion || table_ == nullptr) return kNotFound;
  const std::size_t start = question == kFileQuestion ? kEntryNameStart : kCodeStart;
  // Compared bytes beyond the record meet the NUL that ends it: no match.
  if (key.empty() || start + key.size() > kAdditionRecordSize) return kNotFound;
  KeyMap& map = MapFor(question, key.size());
  auto found = map.find(key);
  return found == map.end() ? kNotFound : static_cast<std::int64_t>(found->second);
}

}  // namespace vorlik
