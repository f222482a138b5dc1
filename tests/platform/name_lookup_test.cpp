#include "platform/name_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/memory_file_system.h"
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

std::string FixedName(const std::string& name) {
  std::string resolved;
  EXPECT_EQ(ResolveFixedName(name, resolved), 0) << name;
  return resolved;
}

std::string PathIgnoringCase(const std::string& path) {
  std::string resolved;
  EXPECT_EQ(ResolvePathIgnoringCase(path, resolved), 0) << path;
  return resolved;
}

TEST_F(NameLookupTest, ExactNameFirstThenFirstInByteOrderIgnoringCase) {
  EXPECT_EQ(FixedName("PATHS.INI"), "PATHS.INI");  // nothing there
  dir_.Write("paths.ini", "");
  dir_.Write("Paths.Ini", "");
  dir_.Write("PATHS.INI.OLD", "");
  EXPECT_EQ(FixedName("PATHS.INI"), "Paths.Ini");
  dir_.Write("PATHS.INI", "");
  EXPECT_EQ(FixedName("PATHS.INI"), "PATHS.INI");
  // Only ASCII letters are folded.
  dir_.Write("\xC4.DAT", "");
  EXPECT_EQ(FixedName("\xE4.DAT"), "\xE4.DAT");
}

TEST_F(NameLookupTest, DosPathsResolveComponentByComponent) {
  std::filesystem::create_directories(dir_ / "Games/Arcade");
  dir_.Write("Games/Arcade/progs.dat", "");
  EXPECT_EQ(PathIgnoringCase("GAMES\\ARCADE\\PROGS.DAT"), "Games/Arcade/progs.dat");
  EXPECT_EQ(PathIgnoringCase(".\\games\\..\\GAMES\\arcade\\PROGS.DAT"),
            "./Games/../Games/Arcade/progs.dat");
  // An unmatched component stays as written, and so does everything below it.
  EXPECT_EQ(PathIgnoringCase("GAMES\\NONE\\PROGS.DAT"), "Games/NONE/PROGS.DAT");
  EXPECT_EQ(PathIgnoringCase(dir_.Path() + "/GAMES//ARCADE"), dir_.Path() + "/Games//Arcade");
}

// Files in memory whose directories cannot be listed, as a folder without
// read permission or one whose listing fails midway.
class UnlistableFileSystem final : public FileSystem {
 public:
  testing::MemoryFileSystem Files;
  int ListingError = -EACCES;

  int Open(const std::string& path, OpenMode mode) override { return Files.Open(path, mode); }
  long Read(int handle, void* buffer, std::size_t count) override {
    return Files.Read(handle, buffer, count);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    return Files.Write(handle, buffer, count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    return Files.SeekSet(handle, offset);
  }
  std::int64_t Size(int handle) override { return Files.Size(handle); }
  int Truncate(int handle, std::int64_t size) override { return Files.Truncate(handle, size); }
  int Close(int handle) override { return Files.Close(handle); }
  int Lock(int handle, bool wait) override { return Files.Lock(handle, wait); }
  int Flush(int handle) override { return Files.Flush(handle); }
  int IsRegularFile(int handle) override { return Files.IsRegularFile(handle); }
  int ListDirectory(const std::string&, std::vector<std::string>& names) override {
    names.clear();
    return ListingError;
  }
};

// Where the folder cannot be listed, the name as written is opened if it is
// there, but never created; otherwise the listing's error is the open's.
TEST(NameLookupUnlisted, ExactNameOpensButIsNeverCreated) {
  struct Case {
    const char* what;
    const char* existing;  // the one file in the folder
    OpenMode mode;
    int listing_error;
    bool opens;  // else fails with the listing's error
  };
  const Case cases[] = {
      {"other case, appending", "warabase.dat", OpenMode::kAppendCreate, -EACCES, false},
      {"other case, read-write", "paths.ini", OpenMode::kReadWriteCreate, -EACCES, false},
      {"nothing there, read-only", "", OpenMode::kReadOnly, -EACCES, false},
      {"listing cut short", "warabase.dat", OpenMode::kAppendCreate, -EIO, false},
      // Names that do not fit in memory are no reason to take the name as
      // written: the open fails, even where that name is there.
      {"no memory, as written", "WARABASE.DAT", OpenMode::kAppendCreate, -ENOMEM, false},
      {"no memory, read-write", "PATHS.INI", OpenMode::kReadWriteCreate, -ENOMEM, false},
      {"as written, appending", "WARABASE.DAT", OpenMode::kAppendCreate, -EACCES, true},
      {"as written, read-write", "PATHS.INI", OpenMode::kReadWriteCreate, -EACCES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnlistableFileSystem fs;
    fs.ListingError = c.listing_error;
    if (*c.existing != '\0') fs.Files.Files[c.existing] = "old\r\n";
    const auto before = fs.Files.Files;
    SetFileSystem(&fs);
    const std::string name = c.mode == OpenMode::kAppendCreate ? "WARABASE.DAT" : "PATHS.INI";
    const int handle = OpenFixedName(name.c_str(), c.mode);
    SetFileSystem(nullptr);
    if (c.opens) {
      EXPECT_GE(handle, 0);
      EXPECT_EQ(fs.Files.HandlePath(handle), name);
    } else {
      EXPECT_EQ(handle, c.listing_error);
    }
    EXPECT_EQ(fs.Files.Files, before);
  }
}

TEST(NameLookupUnlisted, PathInAFolderThatCannotBeListed) {
  UnlistableFileSystem fs;
  fs.Files.Files["Games/progs.dat"] = "";
  SetFileSystem(&fs);
  EXPECT_EQ(OpenPathIgnoringCase("GAMES\\PROGS.DAT", OpenMode::kReadOnly), -EACCES);
  const int handle = OpenPathIgnoringCase("Games/progs.dat", OpenMode::kReadOnly);
  std::string resolved = "unchanged";
  fs.ListingError = -ENOMEM;
  EXPECT_EQ(OpenPathIgnoringCase("GAMES\\PROGS.DAT", OpenMode::kReadOnly), -ENOMEM);
  EXPECT_EQ(ResolvePathIgnoringCase("GAMES\\PROGS.DAT", resolved), -ENOMEM);
  EXPECT_EQ(resolved, "unchanged");
  SetFileSystem(nullptr);
  EXPECT_GE(handle, 0);
}

}  // namespace
}  // namespace vorlik
