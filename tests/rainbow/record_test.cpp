// The main record and the columns that PRISMCAT computes from it.
#include "rainbow/record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include "tools/rainbow_tables.h"

namespace vorlik {
namespace {

// Runs SplitFileName on a 12-byte buffer and returns what it wrote, up to the first NUL. A
// negative length stands for the real size of the name; another value is passed as it is, to test
// a length that disagrees with the text. The '#' filling makes an output byte that was never
// written show up in the comparison.
std::string Split(const std::string& name, int length = -1) {
  std::string bytes = name;
  bytes.resize(12, '~');  // bytes beyond the name must not be taken
  char file_name[13];
  std::memset(file_name, '#', sizeof file_name);
  SplitFileName(reinterpret_cast<const unsigned char*>(bytes.data()),
                static_cast<std::uint8_t>(length < 0 ? static_cast<int>(name.size()) : length),
                file_name);
  return file_name;
}

TEST(SplitFileName, BaseAndExtensionInTheirPlaces) {
  const struct {
    std::string Name;
    std::string FileName;
  } cases[] = {
      {"GAME.Z80", "GAME    .Z80"},
      {"ABCDEFGH.TAP", "ABCDEFGH.TAP"},
      {"X.Y.Z", "X.Y     .Z  "},
      {"GAME.", "GAME    .   "},
      {".Z80", ".Z80"},
      {"NODOT", "NODOT"},
      {"", ""},
      {"ABCDEFGHIJ.Z", "ABCDEFGH.Z  "},
      {"ABCDEFGHIJK.", "ABCDEFGH.JK "},
      {"A.LONGX", "A       .LON"},
      {std::string("AB\0D.Z80", 8), "AB"},
      {std::string("ABC.Z\0", 6), "ABC     .Z"},
  };
  // The last dot divides the name, so "X.Y.Z" has the base "X.Y"; a base is cut or padded to 8
  // characters and an extension to 3. Names without a dot, or with their last dot in front, stay
  // unpadded. In "ABCDEFGHIJK." the dot is the twelfth character, and J and K keep their places
  // after the new dot.
  for (const auto& c : cases) EXPECT_EQ(Split(c.Name), c.FileName) << c.Name;
  // Only NameLength characters count, and never more than 12.
  EXPECT_EQ(Split("GAME.Z80", 6), "GAME    .Z  ");
  EXPECT_EQ(Split("ABCDEFGH.TAP", 255), "ABCDEFGH.TAP");
}

// The bound is kept in two places: ReadMainRecord lowers the stored length, and SplitFileName
// limits the length it is given, as the call with 255 above shows.
TEST(MainRecord, NameLengthAbove12IsTakenAs12) {
  fixtures::MainRow row{.Name = "ABCDEFGH.TAP", .NameLength = 200};
  const std::string bytes = fixtures::MainRecordBytes(row);
  EXPECT_EQ(ReadMainRecord(reinterpret_cast<const unsigned char*>(bytes.data())).NameLength, 12);
}

TEST(RecordColumns, YearMemoryAndNumbers) {
  char year[5];
  // Year 0 is blank, not "0". 9999 is the last number that fits the four columns; from 10000 on
  // the text is the fixed "1982".
  const std::pair<std::uint16_t, const char*> years[] = {
      {0, "    "}, {1, "   1"}, {85, "  85"}, {9999, "9999"}, {10000, "1982"}, {65535, "1982"}};
  for (const auto& [number, text] : years) {
    FormatYear(number, year);
    EXPECT_STREQ(year, text) << number;
  }

  char memory[5];
  for (std::uint8_t code : std::initializer_list<std::uint8_t>{1, 3, 4}) {
    FormatMemory(code, memory);
    EXPECT_STREQ(memory, "128") << int{code};
  }
  for (std::uint8_t code : std::initializer_list<std::uint8_t>{0, 2, 5, 255}) {
    FormatMemory(code, memory);
    EXPECT_STREQ(memory, " 48") << int{code};
  }

  char column11[8];
  // Seven digits fit, so 9999999 is the last number printed; larger ones give a lone "+" without
  // padding.
  const std::pair<std::uint32_t, const char*> numbers[] = {
      {0, "      0"}, {42, "     42"}, {9999999, "9999999"}, {10000000, "+"}, {4294967295u, "+"}};
  for (const auto& [number, text] : numbers) {
    FormatColumn11(number, column11);
    EXPECT_STREQ(column11, text) << number;
  }

  char column13[2];
  // One bit of this group is enough for "Y"; together they make the mask 0x3C6. The second loop
  // takes bits from below, between and above them.
  for (std::uint32_t bit : {1u, 2u, 6u, 7u, 8u, 9u}) {
    FormatColumn13(1u << bit, column13);
    EXPECT_STREQ(column13, "Y") << bit;
  }
  for (std::uint32_t bit : {0u, 3u, 4u, 5u, 10u, 16u, 31u}) {
    FormatColumn13(1u << bit, column13);
    EXPECT_STREQ(column13, " ") << bit;
  }
}

// The numbers are formatted by hand; they must come out as "%*u" gives
// them, at every count of digits the width holds.
template <std::size_t Width>
void ExpectAsPrintfAtEveryLength() {
  // At each count of digits, top is the smallest number of that length: for 4 digits the values
  // are 999, 1000, 7003 and 9999. Width must be from 2 to 9: at 1 the value 7 * 1 + 3 = 10 is
  // already too wide, and at 10 the products overflow 32 bits.
  for (std::uint32_t top = 1, digits = 1; digits <= Width; top *= 10, ++digits) {
    for (const std::uint32_t value : {top - 1, top, 7 * top + 3, 10 * top - 1}) {
      char by_hand[Width + 1];
      char by_printf[Width + 1];
      std::memset(by_hand, '#', sizeof by_hand);
      FormatRightAligned<Width>(value, by_hand);
      std::snprintf(by_printf, sizeof by_printf, "%*u", static_cast<int>(Width), value);
      EXPECT_STREQ(by_hand, by_printf) << value << " in " << Width;
    }
  }
}

TEST(FormatRightAligned, AsPrintfGivesIt) {
  ExpectAsPrintfAtEveryLength<4>();
  ExpectAsPrintfAtEveryLength<7>();
}

}  // namespace
}  // namespace vorlik
