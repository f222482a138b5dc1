#include "catalog/catalogue_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/text_column.h"

namespace vorlik {
namespace {

std::string Format(const CatalogueEntry& entry) {
  char line[kMaxCatalogueLine];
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

TEST(TextColumn, CopiesUpToTheLimitAndStopsAtNul) {
  char column[5];
  SetColumn(column, std::string_view("ABCDEFG"));
  EXPECT_STREQ(column, "ABCD");
  SetColumn(column, std::string_view("AB\0D", 4));
  EXPECT_STREQ(column, "AB");
  SetColumn(column, std::string_view("ABCD"), 3);
  EXPECT_STREQ(column, "ABC");
}

}  // namespace
}  // namespace vorlik
