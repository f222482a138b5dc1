// The configuration tokenizer on texts in memory.
#include "rainbow/config_token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vorlik {
namespace {

// Every token of `text` in plain mode, each followed by "|" and, when the
// stream was at its end after it, by "$".
std::string Tokens(const std::string& text) {
  ConfigStream file(text);
  std::string out;
  char buffer[kConfigTokenCapacity];
  while (!file.AtEnd()) {
    const int length = ReadConfigToken(file, buffer, false);
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer));
    out += std::string(buffer, static_cast<std::size_t>(length)) + "|";
    if (file.AtEnd()) out += "$";
  }
  return out;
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
      {"\"lone\rcr\" z", "lone\rcr|z|$"},
      {"x\x1Ay z", "x|$"},
      {"\xE9t\xE9 \x80", "\xE9t\xE9|\x80|$"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.Text), c.Tokens) << c.Text;
}

TEST(ReadConfigToken, ExpectEqualsConsumesOneCharacter) {
  ConfigStream file(" # note\n = value x y");
  char buffer[kConfigTokenCapacity] = "stale";
  EXPECT_EQ(ReadConfigToken(file, buffer, true), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ReadConfigToken(file, buffer, false), 5);
  EXPECT_STREQ(buffer, "value");
  // Not "=": the character is consumed all the same.
  EXPECT_EQ(ReadConfigToken(file, buffer, true), 0);
  EXPECT_EQ(ReadConfigToken(file, buffer, false), 1);
  EXPECT_STREQ(buffer, "y");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(ReadConfigToken(file, buffer, true), 0);
}

TEST(ReadConfigToken, HoldsTokensOf127Characters) {
  const std::string longest(127, 'q');
  EXPECT_EQ(Tokens(longest + " \"" + longest + "\""), longest + "|" + longest + "|$");
}

}  // namespace
}  // namespace vorlik
