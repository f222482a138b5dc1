// The configuration stream and its tokenizer on files in memory, read
// whole and in pieces as small as one byte.
#include "rainbow/config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/rainbow/one_file_system.h"

namespace vorlik {
namespace {

using rainbow_test::OneFileSystem;

// How much one read of the file delivers: everything asked for, or less.
constexpr std::size_t kReadSizes[] = {0, 1, 2, 3, 100};

// The file system in force for one test.
class InstalledFile {
 public:
  InstalledFile(const std::string& bytes, std::size_t max_read) {
    fs_.Bytes = bytes;
    fs_.MaxReadSize = max_read;
    SetFileSystem(&fs_);
  }
  ~InstalledFile() { SetFileSystem(nullptr); }
  OneFileSystem& Fs() { return fs_; }

 private:
  OneFileSystem fs_;
};

// Every character that the stream hands out, up to its end.
std::string Drain(ConfigStream& stream) {
  std::string out;
  for (int c = stream.Get(); c != ConfigStream::kEnd; c = stream.Get()) {
    out += static_cast<char>(c);
  }
  return out;
}

// The characters of `bytes` read in pieces of at most `max_read` bytes.
std::string Characters(const std::string& bytes, std::size_t max_read) {
  InstalledFile file(bytes, max_read);
  ConfigStream stream(OneFileSystem::kHandle);
  const std::string out = Drain(stream);
  EXPECT_TRUE(stream.AtEnd());
  // Once at its end, the stream reads no more.
  const std::size_t reads = file.Fs().Reads;
  EXPECT_EQ(stream.Get(), ConfigStream::kEnd);
  EXPECT_EQ(file.Fs().Reads, reads);
  return out;
}

// Every token of `text`, each followed by "|" and, when the stream was at
// its end after it, by "$".
std::string Tokens(const std::string& text, std::size_t max_read) {
  InstalledFile file(text, max_read);
  ConfigStream stream(OneFileSystem::kHandle);
  std::string out;
  char buffer[kConfigTokenCapacity];
  while (!stream.AtEnd()) {
    const std::size_t length = ReadConfigToken(stream, buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    out += std::string(buffer, length) + "|";
    if (stream.AtEnd()) out += "$";
  }
  return out;
}

TEST(ConfigStream, DosTextRules) {
  const std::string dots(4095, '.');
  const struct {
    std::string Bytes;
    std::string Characters;
  } cases[] = {
      {"", ""},
      {"a\r\nb\n", "a\nb\n"},
      {"a\rb\r", "a\rb\r"},
      {"\r\r\n\n\r", "\r\n\n\r"},
      {"a\x1A\r\nb", "a"},
      {"\r\x1A", "\r"},
      {std::string("\0\xFF", 2), std::string("\0\xFF", 2)},
      // A carriage return at the end of the first 4096 bytes, its line feed
      // after them, and a file far longer than one read.
      {dots + "\r\nz", dots + "\nz"},
      {dots + "\rz", dots + "\rz"},
      {std::string(10000, 'x') + "\x1A" + "y", std::string(10000, 'x')},
  };
  for (std::size_t max_read : kReadSizes) {
    for (const auto& c : cases) {
      EXPECT_EQ(Characters(c.Bytes, max_read), c.Characters)
          << c.Bytes.substr(0, 20) << ", reads of " << max_read;
    }
  }
}

TEST(ConfigStream, AFailedReadIsTheEndOfTheFile) {
  InstalledFile file("abcdef", 0);
  file.Fs().BadFrom = 4;
  ConfigStream stream(OneFileSystem::kHandle);
  EXPECT_EQ(Drain(stream), "abcd");
}

TEST(ReadConfigToken, SplitsTextIntoTokens) {
  const struct {
    std::string Text;
    std::string Tokens;
  } cases[] = {
      {"", "|$"},
      {"  \t\v\f\r\n", "|$"},
      {"one two\n", "one|two||$"},
      {"last", "last|$"},
      {"abc\" d\"e", "abc de|$"},
      {"\"\" x", "|x|$"},
      {"a#b #c d\ne", "a#b|e|$"},
      {"#only\n#comments", "|$"},
      {"\"a # = b\"=c", "a # = b=c|$"},
      {"x\r\ny", "x|y|$"},
      {"a\rb", "a|b|$"},
      {"\"lone\rcr\" z", "lone\rcr|z|$"},
      {"x\x1Ay z", "x|$"},
      {"\xE9t\xE9 \x80", "\xE9t\xE9|\x80|$"},
  };
  for (std::size_t max_read : kReadSizes) {
    for (const auto& c : cases) {
      EXPECT_EQ(Tokens(c.Text, max_read), c.Tokens) << c.Text << ", reads of " << max_read;
    }
  }
}

TEST(ReadConfigEquals, ConsumesOneCharacterAfterBlanksAndComments) {
  InstalledFile file(" # note\n = value x y", 1);
  ConfigStream stream(OneFileSystem::kHandle);
  char buffer[kConfigTokenCapacity];
  EXPECT_TRUE(ReadConfigEquals(stream));
  EXPECT_EQ(ReadConfigToken(stream, buffer), 5u);
  EXPECT_STREQ(buffer, "value");
  // Not "=": the character is consumed all the same.
  EXPECT_FALSE(ReadConfigEquals(stream));
  EXPECT_EQ(ReadConfigToken(stream, buffer), 1u);
  EXPECT_STREQ(buffer, "y");
  EXPECT_TRUE(stream.AtEnd());
  EXPECT_FALSE(ReadConfigEquals(stream));
}

TEST(ReadConfigToken, HoldsTokensOf127Characters) {
  const std::string longest(127, 'q');
  EXPECT_EQ(Tokens(longest + " \"" + longest + "\"", 0), longest + "|" + longest + "|$");
}

}  // namespace
}  // namespace vorlik
