// The in-memory index must answer every lookup exactly as a scan of the
// table from its first record would, whatever the length of its records.
#include "warajevo/addition_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

namespace vorlik {
namespace {

// The plain scan over records of `record_length` bytes, of which the first
// 61 are read: first record in file order whose kind answers and whose
// compared bytes equal the key; a NUL among them never matches.
std::int64_t ScanAddition(const std::string& table, std::size_t record_length, char kind,
                          const std::string& key) {
  const std::size_t start = kind == 0 ? 3 : 2;
  for (std::size_t i = 0; i * record_length + kAdditionRecordSize <= table.size(); ++i) {
    // The record as held in memory: 61 bytes and the NUL after them.
    std::string record = table.substr(i * record_length, kAdditionRecordSize) + '\0';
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
  const std::string added_bytes = kinds + alphabet;
  const char lookup_kinds[] = {'P', 'V', 'J', 0};
  const AdditionLookup lookups[] = {AdditionLookup::kPublisher, AdditionLookup::kProgramType,
                                    AdditionLookup::kLanguage, AdditionLookup::kFileEntry};
  // Records as the Warajevo program writes them, and longer ones with a
  // field added after the known one, whose bytes look like keys too.
  const std::size_t record_lengths[] = {kAdditionRecordSize, kAdditionRecordSize + 1,
                                        kAdditionRecordSize + 9, 3 * kAdditionRecordSize};
  for (int round = 0; round < 400; ++round) {
    const std::size_t record_length =
        record_lengths[static_cast<std::size_t>(round) % std::size(record_lengths)];
    const std::size_t records = random() % 40;
    std::string table;
    for (std::size_t i = 0; i <= records; ++i) {
      std::string record(record_length, ' ');
      record[0] = (random() % 4 == 0) ? '*' : ' ';
      record[1] = kinds[random() % kinds.size()];
      for (std::size_t j = 2; j < 26; ++j) record[j] = alphabet[random() % alphabet.size()];
      for (std::size_t j = kAdditionRecordSize; j < record_length; ++j)
        record[j] = added_bytes[random() % added_bytes.size()];
      // The last record is partial: it counts when its first 61 bytes are there.
      table += i < records ? record : record.substr(0, random() % record_length);
    }
    // The table as DBFCAT holds it, each record cut to its first 61 bytes.
    std::string held = table;
    auto* bytes = reinterpret_cast<unsigned char*>(held.data());
    const std::size_t held_size = CompactAdditionRecords(bytes, held.size(), record_length);
    ASSERT_LE(held_size, held.size());
    AdditionIndex index;
    ASSERT_EQ(index.Assign(bytes, held_size), 0);
    for (int q = 0; q < 60; ++q) {
      const std::size_t which = random() % sizeof lookup_kinds;
      const char kind = lookup_kinds[which];
      // Keys of every length the compare treats apart (up to 3, 4 to 7, 8 to
      // 16, longer), half of them taken from a record so that long keys
      // match too.
      std::string key;
      const std::size_t length = 1 + random() % 20;
      if (q % 2 == 0) {
        const std::size_t from = (random() % (records + 1)) * record_length + (kind == 0 ? 3 : 2);
        key = table.substr(from < table.size() ? from : 0, length);
      }
      if (key.size() != length || key.find('\0') != std::string::npos) {
        key.clear();
        for (std::size_t j = 0; j < length; ++j) key += "AB x"[random() % 4];
      }
      ASSERT_EQ(index.Find(MakeAdditionKey(lookups[which], key)),
                ScanAddition(table, record_length, kind, key))
          << "round " << round << " records of " << record_length << " kind " << int(kind)
          << " key '" << key << "'";
    }
  }
}

// Every length on both sides of the word sizes, a difference at every
// place: the first, the last and those where two loads overlap.
TEST(AdditionIndex, KeyBytesDifferAtAnyPlace) {
  const std::string record(24, 'K');
  const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
  for (std::size_t length = 0; length <= record.size(); ++length) {
    EXPECT_TRUE(KeyBytesEqual(bytes, std::string(length, 'K'))) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string key(length, 'K');
      key[at] = 'k';
      EXPECT_FALSE(KeyBytesEqual(bytes, key)) << "length " << length << ", at " << at;
    }
  }
}

// A key is blank only when every byte is a blank, at every length on both
// sides of the word sizes and whichever byte is not.
TEST(AdditionIndex, BlankKeyHasBlanksOnly) {
  for (std::size_t length = 0; length <= 20; ++length) {
    EXPECT_TRUE(IsBlankKey(std::string(length, ' '))) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string key(length, ' ');
      key[at] = 'B';
      EXPECT_FALSE(IsBlankKey(key)) << "length " << length << ", at " << at;
    }
  }
}

// Tables of many keys fill their slots as far as they allow, so probes
// run in long clusters and wrap from the last slot to the first: every key
// still finds its first record, a repeated key the earlier one, and a key
// that is not there nothing.
TEST(AdditionIndex, FullTablesFindEveryKey) {
  // Eight characters: "G" and the number in seven digits.
  auto name_of = [](std::size_t n) {
    const std::string digits = std::to_string(n);
    return "G" + std::string(7 - digits.size(), '0') + digits;
  };
  for (std::size_t names = 1000; names <= 1600; names += 20) {
    std::string table;
    auto add_entry = [&](const std::string& name) {
      std::string record(kAdditionRecordSize, ' ');
      record[1] = "TSM"[table.size() / kAdditionRecordSize % 3];
      record.replace(kEntryNameStart, name.size(), name);
      table += record;
    };
    for (std::size_t n = 0; n < names; ++n) add_entry(name_of(n));
    // Every seventh name again, after all the others.
    for (std::size_t n = 0; n < names; n += 7) add_entry(name_of(n));
    AdditionIndex index;
    ASSERT_EQ(index.Assign(reinterpret_cast<const unsigned char*>(table.data()), table.size()), 0);
    for (std::size_t n = 0; n < names; ++n) {
      ASSERT_EQ(index.Find(MakeAdditionKey(AdditionLookup::kFileEntry, name_of(n))),
                static_cast<std::int64_t>(n))
          << names << " names: " << name_of(n);
      ASSERT_EQ(index.Find(MakeAdditionKey(AdditionLookup::kFileEntry, name_of(names + n))),
                AdditionIndex::kNotFound)
          << names << " names: " << name_of(names + n);
    }
  }
}

TEST(AdditionIndex, KeysReachingPastTheRecordNeverMatch) {
  std::string table(kAdditionRecordSize, 'A');
  table[1] = 'P';
  AdditionIndex index;
  ASSERT_EQ(index.Assign(reinterpret_cast<const unsigned char*>(table.data()), table.size()), 0);
  EXPECT_EQ(index.Find(MakeAdditionKey(AdditionLookup::kPublisher, std::string(59, 'A'))), 0);
  EXPECT_EQ(index.Find(MakeAdditionKey(AdditionLookup::kPublisher, std::string(60, 'A'))),
            AdditionIndex::kNotFound);
}

}  // namespace
}  // namespace vorlik
