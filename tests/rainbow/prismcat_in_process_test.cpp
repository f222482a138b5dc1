// PRISMCAT run in-process on a file system that can fail single calls, as
// a fuzzer would run it: failures that a real disk rarely shows, and every
// handle closed again however the run ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <string>

#include "platform/file_system.h"
#include "rainbow/prismcat.h"
#include "tests/rainbow/prismcat_run.h"
#include "tests/support/in_process_run.h"
#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {
namespace {

using fixtures::MainFile;
using fixtures::TableFile;
using testing::ScratchDir;

// The real files of a scratch directory, the console captured, and one
// path whose n-th open or every seek fails.
class ScratchFileSystem final : public FileSystem {
 public:
  explicit ScratchFileSystem(std::string root) : root_(std::move(root)) {}

  std::string FailOpenPath;
  int FailOpenAt = 0;  // 1 = the first open of FailOpenPath
  std::string FailSeekPath;
  // Bytes that another program appends to GrowPath right before the first
  // read through its GrowAtOpen-th open (1 = the first).
  std::string GrowPath;
  int GrowAtOpen = 0;
  std::string GrowBytes;
  // The most bytes one read delivers; 0 = as many as asked for.
  std::size_t MaxReadSize = 0;
  std::string Out;
  std::string Err;

  std::size_t OpenHandles() const { return paths_.size(); }

  int Open(const std::string& path, OpenMode mode) override {
    if (path == FailOpenPath && ++opens_ == FailOpenAt) return -EACCES;
    int handle = Native().Open(Full(path), mode);
    if (handle >= 0) paths_[handle] = path;
    if (handle >= 0 && path == GrowPath && ++grow_opens_ == GrowAtOpen) grow_handle_ = handle;
    return handle;
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    if (handle == grow_handle_) {
      grow_handle_ = -1;
      std::ofstream(Full(GrowPath), std::ios::binary | std::ios::app) << GrowBytes;
    }
    if (MaxReadSize != 0 && count > MaxReadSize) count = MaxReadSize;
    return Native().Read(handle, buffer, count);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    std::string* console = handle == kStdoutHandle   ? &Out
                           : handle == kStderrHandle ? &Err
                                                     : nullptr;
    if (console == nullptr) return Native().Write(handle, buffer, count);
    console->append(static_cast<const char*>(buffer), count);
    return static_cast<long>(count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    if (paths_.count(handle) != 0 && paths_[handle] == FailSeekPath) return -EINVAL;
    return Native().SeekSet(handle, offset);
  }
  std::int64_t Size(int handle) override { return Native().Size(handle); }
  int Truncate(int handle, std::int64_t size) override { return Native().Truncate(handle, size); }
  int Close(int handle) override {
    paths_.erase(handle);
    return Native().Close(handle);
  }
  int Lock(int handle, bool wait) override { return Native().Lock(handle, wait); }
  int Flush(int handle) override { return Native().Flush(handle); }
  int IsRegularFile(int handle) override { return Native().IsRegularFile(handle); }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return Native().ListDirectory(Full(path), names);
  }

 private:
  static FileSystem& Native() { return NativeFileSystem(); }
  std::string Full(const std::string& path) const {
    return !path.empty() && path[0] == '/' ? path : root_ + "/" + path;
  }

  std::string root_;
  int opens_ = 0;
  int grow_opens_ = 0;
  int grow_handle_ = -1;
  std::map<int, std::string> paths_;
};

int RunInProcess(ScratchFileSystem& fs) {
  return testing::RunInProcess(fs, ResetPrismcatState, [] { vorlik::RunPrismcat(); });
}

RainbowFiles TwoRecords() {
  return {.Main = MainFile({{.Name = "A", .Progs = 1}, {.Name = "B"}}),
          .Progs = TableFile({"Lantern Moths"}, kProgsSize),
          .Directories = TableFile({"C:\\GAMES"}, kDirectoriesSize)};
}

TEST(PrismcatInProcess, RunsAgainFromAFreshState) {
  ScratchDir dir;
  WriteCatalogue(dir, TwoRecords());
  ScratchFileSystem first(dir.Path());
  EXPECT_EQ(RunInProcess(first), 0);
  ScratchFileSystem second(dir.Path());
  EXPECT_EQ(RunInProcess(second), 0);
  EXPECT_EQ(first.Out, kBanner + std::string(kStandardListing) + Progress(2) + Final(2));
  EXPECT_EQ(second.Out, first.Out);
  EXPECT_EQ(second.Err, "");
  EXPECT_EQ(second.OpenHandles(), 0u);
  const std::string lines =
      Line({.Title = "Lantern Moths", .FileName = "A"}) + Line({.FileName = "B"});
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), lines + lines);
  EXPECT_EQ(dir.Read("PATHS.INI"),
            "GameDir                = C:\\GAMES\r\nGameDir                = C:\\GAMES\r\n");
}

// Reads that deliver less than asked, as some devices give them, cut main
// records anywhere: each record is still taken whole, never in part from
// the bytes that a read has not delivered yet.
TEST(PrismcatInProcess, ShortReadsGiveTheSameLines) {
  std::vector<fixtures::MainRow> rows;
  std::vector<std::string> titles;
  std::string lines;
  for (char name = 'A'; name <= 'F'; ++name) {
    const auto entry = static_cast<std::uint16_t>(rows.size() + 1);
    rows.push_back({.Name = std::string(1, name), .Progs = entry, .Memory = 1, .Year = 1985});
    titles.push_back(std::string("Title ") + name);
    lines += Line({.Title = titles.back(),
                   .Year = "1985",
                   .Memory = "128",
                   .FileName = std::string(1, name)});
  }
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile(rows), .Progs = TableFile(titles, kProgsSize)});
  ScratchFileSystem fs(dir.Path());
  fs.MaxReadSize = 300;
  EXPECT_EQ(RunInProcess(fs), 0);
  EXPECT_EQ(fs.Err, "");
  EXPECT_EQ(dir.Read("RAINBASE.DAT"), lines);
}

TEST(PrismcatInProcess, FailuresCloseEveryFile) {
  struct FaultCase {
    const char* What;
    std::string FailOpenPath;
    int FailOpenAt;
    std::string FailSeekPath;
    std::string Out;  // after the banner
    std::string Err;
    bool PathsIniWritten;
    // In place of the standard configuration, when given.
    std::string Config = {};
  };
  const std::string listing = kStandardListing;
  const std::string listing_without_end = listing.substr(0, listing.size() - 1);
  const FaultCase cases[] = {
      {"a lookup table cannot be positioned", "", 0, "PROGS.DAT", listing + Progress(1),
       "Seek additional file PROGS.DAT: Invalid argument\n", false},
      {"the directories table cannot be opened again", "DIRS.DAT", 2, "", listing + Progress(2),
       "Open paths table: Permission denied\n", false},
      {"a table that cannot be opened", "LANGS.DAT", 1, "", listing_without_end,
       "Open table file LANGS.DAT: Permission denied\n", false},
      {"the main file is never positioned", "", 0, "MAIN.DAT", listing + Progress(2) + Final(2), "",
       true},
      // Every record names entry 0 of it, which means none: the file is
      // not touched.
      {"a table that no record names is never positioned", "", 0, "TYPES.DAT",
       listing + Progress(2) + Final(2), "", true},
      {"an option of the configuration without its '='", "", 0, "", "",
       "Read config: Missing '=' sign in option <Path>", false, "[Database]\n<Path> MAIN.DAT\n"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.What);
    ScratchDir dir;
    WriteCatalogue(dir, TwoRecords());
    if (!c.Config.empty()) dir.Write("RAINBOW.CFG", c.Config);
    ScratchFileSystem fs(dir.Path());
    fs.FailOpenPath = c.FailOpenPath;
    fs.FailOpenAt = c.FailOpenAt;
    fs.FailSeekPath = c.FailSeekPath;
    const int code = RunInProcess(fs);
    EXPECT_EQ(fs.Out, kBanner + c.Out);
    EXPECT_EQ(fs.Err, c.Err);
    EXPECT_EQ(code, c.Err.empty() ? 0 : 1);
    EXPECT_EQ(fs.OpenHandles(), 0u);
    EXPECT_EQ(dir.Exists("PATHS.INI"), c.PathsIniWritten);
  }
}

TEST(PrismcatInProcess, TooManyDirectoriesCloseTheDirectoriesTable) {
  std::vector<std::string> texts;
  for (int i = 0; i < 255; ++i) texts.push_back("C:\\DIR" + std::to_string(i));
  RainbowFiles files = TwoRecords();
  files.Directories = TableFile(texts, kDirectoriesSize);
  ScratchDir dir;
  WriteCatalogue(dir, files);
  ScratchFileSystem fs(dir.Path());
  EXPECT_EQ(RunInProcess(fs), 1);
  EXPECT_EQ(fs.Err, "Too many different paths found - max is 254\n");
  EXPECT_EQ(fs.OpenHandles(), 0u);
}

// The directories table is read no further than its size at the open that
// reads it: a record that another program adds meanwhile is not the run's.
TEST(PrismcatInProcess, DirectoriesTableEndsWhereItEndedAtItsOpen) {
  ScratchDir dir;
  WriteCatalogue(dir, TwoRecords());
  ScratchFileSystem fs(dir.Path());
  fs.GrowPath = "DIRS.DAT";
  fs.GrowAtOpen = 2;  // the first is the check of the configuration's tables
  fs.GrowBytes = TableFile({"C:\\LATE"}, kDirectoriesSize);
  EXPECT_EQ(RunInProcess(fs), 0);
  EXPECT_EQ(fs.Err, "");
  EXPECT_EQ(dir.Read("DIRS.DAT").size(), 2 * kDirectoriesSize);  // it did grow
  EXPECT_EQ(dir.Read("PATHS.INI"), PathsLine("C:\\GAMES"));
}

// The count is not cut to 16 bits: the 65536th record shows 65536, and the
// final line counts every record.
TEST(PrismcatInProcess, CountGoesOnPast65535) {
  constexpr std::size_t kRecords = 65537;
  ScratchDir dir;
  WriteCatalogue(dir, {.Main = MainFile(std::vector<fixtures::MainRow>(kRecords, {.Name = "A"}))});
  ScratchFileSystem fs(dir.Path());
  EXPECT_EQ(RunInProcess(fs), 0);
  EXPECT_EQ(fs.Err, "");
  EXPECT_TRUE(fs.Out.ends_with("\rRecord: 65536  |\r\rRecord: 65537  /\r" + Final(65537)))
      << fs.Out.substr(fs.Out.size() - 200);
  EXPECT_EQ(dir.Read("RAINBASE.DAT").size(), kRecords * Line({.FileName = "A"}).size());
}

}  // namespace
}  // namespace vorlik::rainbow_test
