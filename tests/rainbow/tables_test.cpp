// The lookup tables of PRISMCAT are read once and answered from memory; the
// answers must be those of positioning the file and reading the one entry,
// failures included. A model does exactly that seek and read on the same
// file, and both answer the same questions in the same order.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "rainbow/prismcat.h"
#include "rainbow/tables.h"
#include "tests/rainbow/one_file_system.h"
#include "tests/support/in_process_run.h"

namespace vorlik {
namespace {

using rainbow_test::OneFileSystem;
constexpr int kTableHandle = OneFileSystem::kHandle;

// What a lookup gives: the text, or the failure message that ends the run.
struct Answer {
  std::string Text;
  std::string Failure;
  bool operator==(const Answer&) const = default;
};

// Positions the file at the entry and reads it, as each lookup once did.
Answer ModelLookup(OneFileSystem& fs, std::size_t record_size, std::uint16_t entry,
                   std::size_t max_length) {
  if (entry == 0) return {};
  const std::int64_t offset = static_cast<std::int64_t>((entry - 1u) * record_size);
  const std::int64_t pos = fs.SeekSet(kTableHandle, offset);
  if (pos < 0)
    return {"",
            std::string("Seek additional file T.DAT: ") + ErrorText(static_cast<int>(pos)) + "\n"};
  std::vector<unsigned char> record(record_size);
  const long n = fs.Read(kTableHandle, record.data(), record_size);
  if (n < 0)
    return {"",
            std::string("Read additional file T.DAT: ") + ErrorText(static_cast<int>(n)) + "\n"};
  if (static_cast<std::size_t>(n) != record_size) return {};
  std::size_t length = record[2];
  if (length > max_length) length = max_length;
  if (length > record_size - 3) length = record_size - 3;
  std::string text(reinterpret_cast<const char*>(record.data() + 3), length);
  return {text.substr(0, text.find('\0')), ""};
}

// A fresh PRISMCAT state whose program table is T.DAT, open as the one
// file of the test's file system, `record_size` bytes a record and `size`
// bytes at its open.
RainbowCatalogue& ProgramTableCatalogue(std::size_t record_size, std::size_t size) {
  ResetPrismcatState();
  RainbowCatalogue& catalogue = Prismcat().Tables;
  RainbowTable& table = catalogue.RainbowTables[kProgsTable];
  std::strcpy(table.Path, "T.DAT");
  table.RecordSize = static_cast<std::int16_t>(record_size);
  table.Handle = kTableHandle;
  table.Size = static_cast<std::int64_t>(size);
  return catalogue;
}

// The answers to `entries` in order, up to and including the first failure,
// of a table whose size at its open was `size`.
std::vector<Answer> Answers(OneFileSystem& fs, std::size_t record_size, std::size_t size,
                            const std::vector<std::uint16_t>& entries, bool model) {
  std::vector<Answer> answers;
  RainbowCatalogue& catalogue = ProgramTableCatalogue(record_size, size);
  testing::InProcess in_process(fs);
  for (std::uint16_t entry : entries) {
    if (model) {
      answers.push_back(ModelLookup(fs, record_size, entry, 36));
      if (!answers.back().Failure.empty()) break;
      continue;
    }
    char column[37];
    fs.Err.clear();
    if (in_process.Run([&] { FetchTableText(catalogue, kProgsTable, entry, column); }) !=
        testing::kStepReturned) {
      answers.push_back({"", fs.Err});
      break;
    }
    answers.push_back({column, ""});
  }
  ResetPrismcatState();
  return answers;
}

TEST(HeldLookupTable, AnswersAsASeekAndReadOfEachEntry) {
  constexpr std::size_t kRecordSize = 12;
  constexpr std::size_t kRecords = 40;
  // Texts with every length byte, NULs among them, and a partial last record.
  std::string bytes;
  for (std::size_t i = 0; i < kRecords * kRecordSize + 5; ++i)
    bytes +=
        static_cast<char>(i % kRecordSize == 2 ? (i * 7) % 20 : (i % 11 == 0 ? 0 : 'a' + i % 26));
  // Entries in a mixed order: repeated, past the end, none, and the last number.
  std::vector<std::uint16_t> entries = {3, 0, 1, 40, 41, 42, 65535, 3, 17, 2, 39, 40, 1};
  for (std::uint16_t e = 1; e <= kRecords + 2; ++e) entries.push_back(e);

  struct Case {
    const char* What;
    std::size_t BadFrom;
    bool SeeksFail;
    bool IsDirectory;
    // Records that the file gained after its open (the model reads the file
    // as it was then): they are never answered.
    std::size_t Grown = 0;
  };
  const Case cases[] = {
      {"a sound file", std::string::npos, false, false},
      {"a bad spot inside an entry", 17 * kRecordSize + 5, false, false},
      {"a bad spot at an entry's start", 30 * kRecordSize, false, false},
      {"a bad spot from the first byte", 0, false, false},
      {"a bad spot inside the last entry", (kRecords - 1) * kRecordSize + 5, false, false},
      {"a file that cannot be positioned", std::string::npos, true, false},
      {"a directory", std::string::npos, false, true},
      {"a file that grew after its open", std::string::npos, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    OneFileSystem model_fs;
    model_fs.Bytes = bytes;
    model_fs.BadFrom = c.BadFrom;
    model_fs.SeeksFail = c.SeeksFail;
    model_fs.IsDirectory = c.IsDirectory;
    OneFileSystem held_fs = model_fs;
    held_fs.Bytes += std::string(c.Grown * kRecordSize, 'g');
    const std::vector<Answer> expected =
        Answers(model_fs, kRecordSize, bytes.size(), entries, true);
    EXPECT_EQ(Answers(held_fs, kRecordSize, bytes.size(), entries, false), expected);
  }
}

TEST(TableRecordText, EndsAtTheRecordEndWhateverFollows) {
  const unsigned char bytes[] = {1, 2, 200, 'A', 'B', 'C', 'D', 'E', 'X', 'Y', 'Z'};
  EXPECT_EQ(TableRecordText(bytes, 8, 36), "ABCDE");
  EXPECT_EQ(TableRecordText(bytes, 8, 4), "ABCD");
  EXPECT_EQ(TableRecordText(bytes, 3, 36), "");
  const unsigned char two[] = {0, 0, 2, 'A', 'B', 'C'};
  EXPECT_EQ(TableRecordText(two, 6, 36), "AB");
  // A length byte is unsigned: 130 is more than the column takes, not 2.
  std::string long_text = std::string("\0\0\x82", 3) + std::string(130, 'L');
  const auto* high = reinterpret_cast<const unsigned char*>(long_text.data());
  EXPECT_EQ(TableRecordText(high, long_text.size(), 36), std::string(36, 'L'));
}

// Entry numbers reach 65535: the last of them is held and answered too,
// while the records past it are never read.
TEST(HeldLookupTable, HoldsEveryEntryThatANumberCanName) {
  constexpr std::size_t kRecordSize = 4;
  OneFileSystem fs;
  for (std::size_t i = 1; i <= 65536; ++i) {
    const char letter = i == 65535 ? 'Z' : (i == 65536 ? 'X' : 'a');
    fs.Bytes += std::string{'\0', '\0', '\1', letter};
  }
  RainbowCatalogue& catalogue = ProgramTableCatalogue(kRecordSize, fs.Bytes.size());
  testing::InProcess in_process(fs);
  char first[37] = "";
  char last[37] = "";
  EXPECT_EQ(in_process.Run([&] {
    FetchTableText(catalogue, kProgsTable, 1, first);
    FetchTableText(catalogue, kProgsTable, 65535, last);
  }),
            testing::kStepReturned);
  EXPECT_EQ(fs.Err, "");
  EXPECT_STREQ(first, "a");
  EXPECT_STREQ(last, "Z");
  EXPECT_EQ(catalogue.HeldTables[kProgsTable].Held.Size, 65535 * kRecordSize);
  ResetPrismcatState();
}

// An entry beyond the bytes that a failed read left held is read from the
// file, and positioning the file for it can fail too: that ends the run,
// never a read from wherever the file then stands.
TEST(HeldLookupTable, PositioningForAnEntryPastAFailedReadCanFail) {
  constexpr std::size_t kRecordSize = 12;
  OneFileSystem fs;
  for (std::size_t i = 0; i < 20; ++i)
    fs.Bytes += std::string(
        "\x01\x02\x05"
        "entry\0\0\0\0",
        kRecordSize);
  fs.BadFrom = 5 * kRecordSize;
  fs.SeeksFailAfterAFailedRead = true;
  RainbowCatalogue& catalogue = ProgramTableCatalogue(kRecordSize, fs.Bytes.size());
  testing::InProcess in_process(fs);
  char held[37] = "";
  char past[37] = "stale";
  EXPECT_EQ(in_process.Run([&] { FetchTableText(catalogue, kProgsTable, 2, held); }),
            testing::kStepReturned);
  EXPECT_STREQ(held, "entry");
  EXPECT_EQ(in_process.Run([&] { FetchTableText(catalogue, kProgsTable, 10, past); }), 1);
  EXPECT_EQ(fs.Err, "Seek additional file T.DAT: Illegal seek\n");
  ResetPrismcatState();
}

// The most bytes that the allocator below hands out at once.
std::size_t g_memory_limit = 0;
unsigned char* AllocateWithinLimit(std::size_t size) {
  return size <= g_memory_limit ? AllocateFileBytes(size) : nullptr;
}

TEST(HeldLookupTable, MemoryThatCannotBeHadEndsTheLookupNamingTheFile) {
  struct Case {
    const char* What;
    std::size_t MemoryLimit;
    std::size_t Records;
    const char* Text;  // of the first entry, when the lookup succeeds
  };
  const Case cases[] = {
      {"no memory at all", 0, 10, nullptr},
      {"a table larger than the first 64 KiB", 65536, 6000, nullptr},
      {"a table within the first 64 KiB", 65536, 5000, "entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    OneFileSystem fs;
    for (std::size_t i = 0; i < c.Records; ++i)
      fs.Bytes += std::string(
          "\x01\x02\x05"
          "entry\0\0\0\0",
          12);
    g_memory_limit = c.MemoryLimit;
    RainbowCatalogue& catalogue = ProgramTableCatalogue(12, fs.Bytes.size());
    catalogue.AllocateHeldBytes = AllocateWithinLimit;
    const RainbowTable& table = catalogue.RainbowTables[kProgsTable];
    testing::InProcess in_process(fs);
    SetCloseAll(CloseAllPrismcat);
    char title[37] = "stale";
    const int code = in_process.Run([&] { FetchTableText(catalogue, kProgsTable, 1, title); });
    if (c.Text == nullptr) {
      EXPECT_EQ(fs.Err, "Read additional file T.DAT: Cannot allocate memory\n");
      EXPECT_EQ(code, 1);
      EXPECT_EQ(table.Handle, -1);  // closed
    } else {
      EXPECT_EQ(code, testing::kStepReturned);
      EXPECT_EQ(fs.Err, "");
      EXPECT_STREQ(title, c.Text);
    }
    ResetPrismcatState();
  }
}

}  // namespace
}  // namespace vorlik
