#include "platform/name_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/program_run.h"

namespace vorlik {
namespace {

// Runs the lookups with a scratch directory as the current directory.
class NameLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  testing::ScratchDir dir_;
  std::filesystem::path old_;
};

TEST_F(NameLookupTest, ExactNameFirstThenFirstInByteOrderIgnoringCase) {
  EXPECT_EQ(ResolveFixedName("PATHS.INI"), "PATHS.INI");  // nothing there
  dir_.Write("paths.ini", "");
  dir_.Write("Paths.Ini", "");
  dir_.Write("PATHS.INI.OLD", "");
  EXPECT_EQ(ResolveFixedName("PATHS.INI"), "Paths.Ini");
  dir_.Write("PATHS.INI", "");
  EXPECT_EQ(ResolveFixedName("PATHS.INI"), "PATHS.INI");
  // Only ASCII letters are folded.
  dir_.Write("\xC4.DAT", "");
  EXPECT_EQ(ResolveFixedName("\xE4.DAT"), "\xE4.DAT");
}

TEST_F(NameLookupTest, DosPathsResolveComponentByComponent) {
  std::filesystem::create_directories(dir_ / "Games/Arcade");
  dir_.Write("Games/Arcade/progs.dat", "");
  EXPECT_EQ(ResolvePathIgnoringCase("GAMES\\ARCADE\\PROGS.DAT"), "Games/Arcade/progs.dat");
  EXPECT_EQ(ResolvePathIgnoringCase(".\\games\\..\\GAMES\\arcade\\PROGS.DAT"),
            "./Games/../Games/Arcade/progs.dat");
  // An unmatched component stays as written, and so does everything below it.
  EXPECT_EQ(ResolvePathIgnoringCase("GAMES\\NONE\\PROGS.DAT"), "Games/NONE/PROGS.DAT");
  EXPECT_EQ(ResolvePathIgnoringCase(dir_.Path() + "/GAMES//ARCADE"),
            dir_.Path() + "/Games//Arcade");
}

}  // namespace
}  // namespace vorlik
