// The in-memory index must answer every lookup exactly as a scan of the
// table from its first record would.
#include "warajevo/addition_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vorlik {
namespace {

// The plain scan: first record in file order whose kind answers and whose
// compared bytes equal the key; a NUL among them never matches.
std::int64_t ScanAddition(const std::string& table, char kind, const std::string& key) {
  const std::size_t start = kind == 0 ? 3 : 2;
  for (std::size_t i = 0; (i + 1) * kAdditionRecordSize <= table.size(); ++i) {
    // The record as held in memory: 61 bytes and the NUL after them.
    std::string record = table.substr(i * kAdditionRecordSize, kAdditionRecordSize) + '\0';
    const char k = record[1];
    const bool kind_ok = kind == 0 ? (k == 'T' || k == 'S' || k == 'M') : k == kind;
    if (!kind_ok) continue;
    bool equal = true;
    for (std::size_t j = 0; j < key.size(); ++j) {
      if (start + j >= record.size() || record[start + j] != key[j]) {
        equal = false;
        break;
      }
    }
    if (equal) return static_cast<std::int64_t>(i);
  }
  return AdditionIndex::kNotFound;
}

TEST(AdditionIndex, AnswersLikeAScanOnRandomTables) {
  std::mt19937 random(20261222);
  // A small alphabet makes equal and prefix-equal keys frequent.
  const std::string alphabet("AB \0x", 5);
  const std::string kinds = "PVJTSMZ*";
  const char lookup_kinds[] = {'P', 'V', 'J', 0};
  const AdditionLookup lookups[] = {AdditionLookup::kPublisher, AdditionLookup::kProgramType,
                                    AdditionLookup::kLanguage, AdditionLookup::kFileEntry};
  for (int round = 0; round < 200; ++round) {
    const std::size_t records = random() % 40;
    std::string table;
    for (std::size_t i = 0; i < records; ++i) {
      std::string record(kAdditionRecordSize, ' ');
      record[0] = (random() % 4 == 0) ? '*' : ' ';
      record[1] = kinds[random() % kinds.size()];
      for (std::size_t j = 2; j < 14; ++j) record[j] = alphabet[random() % alphabet.size()];
      table += record;
    }
    table += std::string(random() % kAdditionRecordSize, 'A');  // partial last record
    AdditionIndex index;
    index.Assign(reinterpret_cast<const unsigned char*>(table.data()), table.size());
    for (int q = 0; q < 60; ++q) {
      const std::size_t which = random() % sizeof lookup_kinds;
      const char kind = lookup_kinds[which];
      std::string key;
      const std::size_t length = 1 + random() % 10;
      for (std::size_t j = 0; j < length; ++j) key += "AB x"[random() % 4];
      ASSERT_EQ(index.Find(lookups[which], key), ScanAddition(table, kind, key))
          << "round " << round << " kind " << int(kind) << " key '" << key << "'";
    }
  }
}

TEST(AdditionIndex, KeysReachingPastTheRecordNeverMatch) {
  std::string table(kAdditionRecordSize, 'A');
  table[1] = 'P';
  AdditionIndex index;
  index.Assign(reinterpret_cast<const unsigned char*>(table.data()), table.size());
  EXPECT_EQ(index.Find(AdditionLookup::kPublisher, std::string(59, 'A')), 0);
  EXPECT_EQ(index.Find(AdditionLookup::kPublisher, std::string(60, 'A')), AdditionIndex::kNotFound);
}

}  // namespace
}  // namespace vorlik
