#include "catalog/catalogue_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/text_column.h"

namespace vorlik {
namespace {

std::string Format(const CatalogueEntry& entry) {
  char line[kCatalogueLineRoom];
  return std::string(line, FormatCatalogueLine(entry, line));
}

TEST(CatalogueLine, StartValuesOnly) {
  CatalogueEntry entry = {};
  SetCatalogueDefaults(entry);
  std::string expected(147, ' ');
  expected.replace(83, 1, "1");
  expected.replace(114, 3, "255");
  expected.replace(124, 1, "0");
  expected.replace(133, 1, "0");
  expected.replace(135, 2, "-1");
  expected.replace(142, 5, "Eng\r\n");
  EXPECT_EQ(Format(entry), expected);
}

TEST(CatalogueLine, EmptyLanguageEndsAfterTheLastSeparator) {
  CatalogueEntry entry = {};
  SetCatalogueDefaults(entry);
  entry.Language[0] = '\0';
  const std::string line = Format(entry);
  ASSERT_EQ(line.size(), 144u);
  EXPECT_EQ(line.substr(139), "   \r\n");
}

TEST(CatalogueLine, TextsLongerThanTheirWidthShiftTheRest) {
  CatalogueEntry entry = {};
  SetCatalogueDefaults(entry);
  SetColumn(entry.Title, "Tiny");
  SetColumn(entry.Memory, "128K");
  SetColumn(entry.FileName, "ABCDEFGH.TAP");
  const std::string line = Format(entry);
  ASSERT_EQ(line.size(), 148u);
  EXPECT_EQ(line.substr(0, 5), "Tiny ");
  EXPECT_EQ(line.substr(79, 7), "128K 1 ");
  EXPECT_EQ(line.substr(94, 13), "ABCDEFGH.TAP ");
  EXPECT_EQ(line.substr(143), "Eng\r\n");
}

// A copied text cannot start a line of its own or end the file early: its
// CR, LF and 0x1A bytes become blanks, in every column, widths unchanged.
TEST(CatalogueLine, LineBreaksInColumnsBecomeBlanks) {
  CatalogueEntry plain = {};
  SetCatalogueDefaults(plain);
  SetColumn(plain.Title, "Night  Harbour ");
  SetColumn(plain.Publisher, "Tern Soft ");
  SetColumn(plain.FileName, "HARB R.TAP");
  SetColumn(plain.Language, "E g");
  CatalogueEntry broken = plain;
  SetColumn(broken.Title, "Night\r\nHarbour\x1A");
  SetColumn(broken.Publisher, "Tern Soft\n");
  SetColumn(broken.FileName, "HARB\rR.TAP");
  SetColumn(broken.Language, "E\x1Ag");
  const std::string line = Format(broken);
  EXPECT_EQ(line, Format(plain));
  EXPECT_EQ(line.find_first_of("\r\n\x1A"), line.size() - 2);
}

// Calls `put(column)` for each of the 18 columns in line order.
template <typename Put>
void ForEachColumn(CatalogueEntry& e, Put put) {
  put(e.Title), put(e.Year), put(e.Publisher), put(e.Memory), put(e.Column5), put(e.Column6);
  put(e.Column7), put(e.FileName), put(e.ProgramType), put(e.Column10), put(e.Column11);
  put(e.Column12), put(e.Column13), put(e.Column14), put(e.Column15), put(e.Column16);
  put(e.Column17), put(e.Language);
}

// The line as the printf template of the catalogue format gives it, from
// the columns with their CR, LF and 0x1A bytes blanked beforehand.
std::string TemplateLine(CatalogueEntry e) {
  ForEachColumn(e, [](auto& column) {
    for (char* c = column; *c != '\0'; ++c) *c = BlankLineBreak(*c);
  });
  char line[kMaxCatalogueLine + 1];
  const int n = std::snprintf(
      line, sizeof line,
      "%-36s %-4s %-36s %-3s %s %s %-5s %-12s %-7s %-3s %-7s %s %s %-4s %-2s %s %s %s\r\n", e.Title,
      e.Year, e.Publisher, e.Memory, e.Column5, e.Column6, e.Column7, e.FileName, e.ProgramType,
      e.Column10, e.Column11, e.Column12, e.Column13, e.Column14, e.Column15, e.Column16,
      e.Column17, e.Language);
  return std::string(line, static_cast<std::size_t>(n));
}

// Every column at every length from empty to full (and a text longer than
// its width), plain, with line breaks at its first, inner and last places
// and with other control characters, each time over columns that held a
// longer text before: the bytes behind a terminator must never reach the
// line.
TEST(CatalogueLine, MatchesThePrintfTemplateAtEveryColumnLength) {
  const std::string patterns[] = {
      "Quiet Meadow of the Forty Lanterns Soft",
      "\rRiver\nStone\x1A Games \r\n\x1A\r\nAAAAAAAAAAAAAAAAAAAAAA\x1A",
      "\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A\n\r\x1A"
      "\n\r\x1A\n",
      // Other control characters stay as they are, beside the ones that go.
      "\tTab\x0B\x0C\x1B\x1F\x01\x7F\r\x1A\n\x01\x02\x03\x04\x05\x06\x07\x08"
      "\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1C\x1D\x1E\x7F",
  };
  for (const std::string& pattern : patterns) {
    ASSERT_GE(pattern.size(), 36u);
    for (std::size_t length = 0; length <= 36; ++length) {
      CatalogueEntry entry = {};
      ForEachColumn(
          entry, [&](auto& column) { SetColumn(column, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"); });
      ForEachColumn(entry, [&](auto& column) {
        SetColumn(column, std::string_view(pattern).substr(0, length));
      });
      SCOPED_TRACE("pattern " + std::to_string(&pattern - patterns) + ", length " +
                   std::to_string(length));
      const std::string line = Format(entry);
      EXPECT_EQ(line, TemplateLine(entry));
      EXPECT_LE(line.size(), kMaxCatalogueLine);
    }
  }
}

TEST(TextColumn, CopiesUpToTheLimitAndStopsAtNul) {
  char column[5];
  SetColumn(column, std::string_view("ABCDEFG"));
  EXPECT_STREQ(column, "ABCD");
  SetColumn(column, std::string_view("AB\0D", 4));
  EXPECT_STREQ(column, "AB");
  SetColumn(column, std::string_view("ABCD"), 3);
  EXPECT_STREQ(column, "ABC");
}

// Texts on both sides of every word boundary, cut by the limit or by a NUL
// at any place, into a column that held a longer text before.
TEST(TextColumn, CopiesEveryLengthAndStopsAtANulAnywhere) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const std::size_t limit : {std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{16},
                                  std::size_t{17}, std::size_t{26}}) {
    for (std::size_t length = 0; length <= letters.size(); ++length) {
      for (std::size_t nul = 0; nul <= length; ++nul) {
        std::string source = letters.substr(0, length);
        if (nul < length) source[nul] = '\0';
        char column[27];
        std::memset(column, 'z', sizeof column);
        SetText(column, limit, source);
        const std::string expected = source.substr(0, std::min({limit, length, nul}));
        EXPECT_EQ(std::string(column), expected)
            << "limit " << limit << ", length " << length << ", NUL at " << nul;
      }
    }
  }
}

// Every limit on both sides of the word sizes, a NUL at every place inside
// and just past the limit, and none.
TEST(TextColumn, TextLengthStopsAtTheFirstNulWithinTheLimit) {
  for (std::size_t limit = 0; limit <= 24; ++limit) {
    for (std::size_t nul = 0; nul <= limit + 1; ++nul) {
      std::string text(32, 'T');
      if (nul <= limit) text[nul] = '\0';
      if (nul + 3 <= limit) text[nul + 3] = '\0';  // a later NUL changes nothing
      EXPECT_EQ(TextLength(text.data(), limit), std::min(nul, limit))
          << "limit " << limit << ", NUL at " << nul;
    }
  }
}

}  // namespace
}  // namespace vorlik
