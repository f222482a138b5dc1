#include "platform/buffered_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/whole_file.h"

namespace vorlik {
namespace {

// One file of fixed bytes that hands out at most `chunk` bytes per read and
// fails every read once `fail_at` bytes have been given out.
class ChunkyFile final : public FileSystem {
 public:
  std::string bytes;
  std::size_t position = 0;
  std::size_t chunk = 7;
  std::size_t fail_at = std::string::npos;
  int reads = 0;

  int Open(const std::string&, OpenMode) override { return 3; }
  long Read(int, void* buffer, std::size_t count) override {
    ++reads;
    if (position >= fail_at) return -EIO;
    std::size_t n = std::min({count, chunk, bytes.size() - position, fail_at - position});
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return static_cast<long>(n);
  }
  long Write(int, const void*, std::size_t count) override { return static_cast<long>(count); }
  std::int64_t SeekSet(int, std::int64_t offset) override {
    position = static_cast<std::size_t>(offset);
    return offset;
  }
  std::int64_t Size(int) override { return static_cast<std::int64_t>(bytes.size()); }
  int Truncate(int, std::int64_t) override { return 0; }
  int Close(int) override { return 0; }
  int Lock(int, bool) override { return 0; }
  int Flush(int) override { return 0; }  // nothing is written to it
  int IsRegularFile(int) override { return 1; }
  int ListDirectory(const std::string&, std::vector<std::string>&) override { return -ENOTDIR; }
};

class BufferedReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 1000; ++i) file.bytes += static_cast<char>('A' + i % 26);
    SetFileSystem(&file);
    reader.Attach(3, static_cast<std::int64_t>(file.bytes.size()));
  }
  void TearDown() override { SetFileSystem(nullptr); }

  std::string Take(std::size_t count) {
    std::string out(count, '\0');
    long n = reader.Read(out.data(), count);
    out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return out;
  }

  ChunkyFile file;
  BufferedReader reader{64};
};

TEST_F(BufferedReaderTest, GivesTheSameBytesAsExactReads) {
  std::string joined;
  for (std::size_t count : {1u, 149u, 1u, 149u, 32u, 500u, 500u}) {
    std::string part = Take(count);
    EXPECT_EQ(part, file.bytes.substr(joined.size(), count));
    joined += part;
  }
  EXPECT_EQ(joined, file.bytes);
  EXPECT_EQ(Take(10), "");  // at the end: nothing, and no error
}

TEST_F(BufferedReaderTest, SeekForgetsWhatWasBuffered) {
  Take(10);
  EXPECT_EQ(reader.SeekSet(500), 500);
  EXPECT_EQ(Take(3), file.bytes.substr(500, 3));
}

// A file that has grown since its open (1000 bytes now, 600 then) is read
// to its size at the open, and not a byte beyond is asked of the system.
TEST_F(BufferedReaderTest, ReadsNoFurtherThanTheSizeItIsGiven) {
  reader.Attach(3, 600);
  EXPECT_EQ(Take(1000), file.bytes.substr(0, 600));
  EXPECT_EQ(Take(1), "");
  EXPECT_EQ(file.position, 600u);
  EXPECT_EQ(reader.SeekSet(590), 590);
  EXPECT_EQ(Take(20), file.bytes.substr(590, 10));
  EXPECT_EQ(file.position, 600u);
}

TEST_F(BufferedReaderTest, ARequestThatMeetsAnErrorFailsAsAWhole) {
  file.fail_at = 100;
  EXPECT_EQ(Take(60), file.bytes.substr(0, 60));
  // Bytes 60 to 99 are there, but the system fails before the request is
  // complete: the request fails, it is not taken for the end of the file.
  char record[60];
  EXPECT_EQ(reader.Read(record, sizeof record), -EIO);
  EXPECT_EQ(reader.Read(nullptr, 0), 0);
  char byte;
  EXPECT_EQ(reader.Read(&byte, 1), -EIO);
}

TEST_F(BufferedReaderTest, LargeReadsServeManySmallOnes) {
  file.chunk = 1 << 20;
  BufferedReader big(64 * 1024);
  big.Attach(3, static_cast<std::int64_t>(file.bytes.size()));
  char record[150];
  while (big.Read(record, sizeof record) == static_cast<long>(sizeof record)) {
  }
  EXPECT_LE(file.reads, 2);
}

// A look at the buffer reads nothing and takes nothing; taking gives the
// bytes a read would have given, where they stand; either answers nothing
// for bytes that the buffer does not hold whole.
TEST_F(BufferedReaderTest, PeekAndTakeServeOnlyWhatIsBuffered) {
  file.chunk = 1000;
  EXPECT_EQ(reader.Peek(1), nullptr);  // nothing read yet
  EXPECT_EQ(file.reads, 0);
  EXPECT_EQ(Take(10), file.bytes.substr(0, 10));  // buffers bytes 0 to 63
  const unsigned char* peeked = reader.Peek(54);
  ASSERT_NE(peeked, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(peeked), 54), file.bytes.substr(10, 54));
  EXPECT_EQ(reader.Peek(55), nullptr);
  EXPECT_EQ(reader.Take(55), nullptr);
  EXPECT_EQ(reader.Take(4), peeked);
  EXPECT_EQ(Take(60), file.bytes.substr(14, 60));  // the rest, then a refill
  EXPECT_EQ(file.reads, 2);
}

// A whole file into one allocation: the bytes, a size past the limit
// refused before any read, a failed read keeping what came before it, and
// memory that cannot be had.
TEST_F(BufferedReaderTest, WholeFileGivesTheBytesOrTheError) {
  struct Case {
    const char* What;
    std::uint64_t Size;
    std::uint64_t Limit;
    std::size_t FailAt;
    bool NoMemory;
    int Result;
    std::size_t Held;
  };
  const Case cases[] = {
      {"the whole file", 1000, 1000, std::string::npos, false, 0, 1000},
      {"a file shorter than said", 1200, 2000, std::string::npos, false, 0, 1000},
      {"part of it", 300, 1000, std::string::npos, false, 0, 300},
      {"an empty file", 0, 1000, std::string::npos, false, 0, 0},
      {"past the limit", 1001, 1000, std::string::npos, false, -EFBIG, 0},
      {"a failed read", 1000, 1000, 140, false, -EIO, 140},
      {"no memory", 1000, 1000, std::string::npos, true, -ENOMEM, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    file.position = 0;
    file.reads = 0;
    file.fail_at = c.FailAt;
    WholeFileOptions options;
    options.Limit = c.Limit;
    if (c.NoMemory) options.Allocate = [](std::size_t) -> unsigned char* { return nullptr; };
    WholeFileBytes held;
    EXPECT_EQ(ReadWholeFile(3, c.Size, options, held), c.Result);
    EXPECT_EQ(held.Size, c.Held);
    if (c.Held > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.Bytes.get()), held.Size),
                file.bytes.substr(0, c.Held));
    }
    if (c.Result == -EFBIG || c.NoMemory) {
      EXPECT_EQ(file.reads, 0);
    }
  }
}

}  // namespace
}  // namespace vorlik
