#include "catalog/game_dir_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalog/paths_ini.h"

namespace vorlik {
namespace {

class GameDirListTest : public ::testing::Test {
 protected:
  GameDirList list;
};

TEST_F(GameDirListTest, KeepsDistinctUpperCasedTextsInOrder) {
  AddGameDir(list, "games\\arcade");
  AddGameDir(list, "GAMES\\Arcade");    // differs in case only
  AddGameDir(list, "GAMES\\ARCADE\\");  // a trailing separator makes a new entry
  AddGameDir(list, "GAMES\\ARCADE ");
  AddGameDir(list, "");
  AddGameDir(list, "");
  AddGameDir(list, "\xE4ndern");  // bytes above 0x7F stay as they are
  ASSERT_EQ(list.Count, 5u);
  EXPECT_STREQ(list.Entries[0], "GAMES\\ARCADE");
  EXPECT_STREQ(list.Entries[1], "GAMES\\ARCADE\\");
  EXPECT_STREQ(list.Entries[2], "GAMES\\ARCADE ");
  EXPECT_STREQ(list.Entries[3], "");
  EXPECT_STREQ(list.Entries[4], "\xE4NDERN");
}

// Line breaks and end marks are blanked before the duplicate check, so that
// a directory cannot inject a line into PATHS.INI.
TEST_F(GameDirListTest, LineBreaksInDirectoriesBecomeBlanks) {
  AddGameDir(list, "games\r\nX=1");
  AddGameDir(list, "GAMES  X=1");
  AddGameDir(list, "a\rb");
  AddGameDir(list, "A B");
  AddGameDir(list, "end\x1A");
  ASSERT_EQ(list.Count, 3u);
  EXPECT_STREQ(list.Entries[0], "GAMES  X=1");
  EXPECT_STREQ(list.Entries[1], "A B");
  EXPECT_STREQ(list.Entries[2], "END ");
}

// Texts offered again are known by their own bytes while there is room to
// remember them, and go the longer way after: either way each spelling of
// a directory (letter case, bytes past a NUL or past 67) is its one entry.
TEST_F(GameDirListTest, EverySpellingOfADirectoryIsOneEntry) {
  auto spelling = [](std::string text, unsigned pattern) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (pattern >> i & 1) text[i] = static_cast<char>(text[i] - 'a' + 'A');
    }
    return text;
  };
  for (unsigned pattern = 0; pattern < 2 * kMaxOfferedTexts; ++pattern) {
    AddGameDir(list, spelling("abcdefghijk", pattern));
    AddGameDir(list, spelling("mnopqrstuvw", pattern));
    if (pattern % 64 == 0) AddGameDir(list, spelling("abcdefghijk", 0));
  }
  AddGameDir(list, std::string_view("xyz\0abc", 7));
  AddGameDir(list, "XYZ");
  AddGameDir(list, std::string(70, 'q'));
  AddGameDir(list, std::string(67, 'Q') + "tail");
  ASSERT_EQ(list.Count, 4u);
  EXPECT_STREQ(list.Entries[0], "ABCDEFGHIJK");
  EXPECT_STREQ(list.Entries[1], "MNOPQRSTUVW");
  EXPECT_STREQ(list.Entries[2], "XYZ");
  EXPECT_EQ(list.Entries[3], std::string(67, 'Q'));
}

// A directory that begins another one, or that another begins, is an
// entry of its own: three families of texts, each of every length from 67
// down to 1, longest first, then shortest first again, offered twice.
TEST_F(GameDirListTest, EveryPrefixOfADirectoryIsAnEntryOfItsOwn) {
  const std::string families[] = {std::string(67, 'a'), "games\\" + std::string(61, 'b'),
                                  std::string(67, 'C')};
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& family : families) {
      for (std::size_t length = family.size(); length > 0; --length)
        AddGameDir(list, std::string_view(family).substr(0, length));
    }
  }
  ASSERT_EQ(list.Count, 3 * 67u);
  for (std::size_t f = 0; f < 3; ++f) {
    std::string upper = families[f];
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    for (std::size_t i = 0; i < 67; ++i)
      EXPECT_EQ(list.Entries[f * 67 + i], upper.substr(0, 67 - i)) << f << ", " << i;
  }
}

TEST_F(GameDirListTest, FullListAcceptsKnownTextsOnly) {
  for (int i = 0; i < 254; ++i) AddGameDir(list, "D" + std::to_string(i));
  AddGameDir(list, "d17");
  EXPECT_EQ(list.Count, 254u);
  EXPECT_FALSE(AddGameDir(list, "D254")) << "a 255th directory";
  EXPECT_TRUE(AddGameDir(list, "D253")) << "a known one";
  EXPECT_EQ(list.Count, 254u);
}

TEST_F(GameDirListTest, PathsIniLinesStartOnALineOfTheirOwn) {
  EXPECT_EQ(PathsIniText(list, 'x'), "");
  AddGameDir(list, "a");
  AddGameDir(list, "");
  const std::string lines = "GameDir                = A\r\nGameDir                = \r\n";
  EXPECT_EQ(PathsIniText(list, -1), lines);
  EXPECT_EQ(PathsIniText(list, '\n'), lines);
  EXPECT_EQ(PathsIniText(list, '\r'), "\r\n" + lines);
  EXPECT_EQ(PathsIniText(list, 'x'), "\r\n" + lines);
}

}  // namespace
}  // namespace vorlik
