// The folder a converter is told to run in: the folder of a file path by the
// rules of each system, and the change into it on a file system in memory,
// with the change failing as the system can make it fail.
#include "platform/run_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/failing_file_system.h"
#include "tests/support/in_process_run.h"
#include "tests/support/memory_file_system.h"

namespace vorlik {
namespace {

TEST(RunFolder, FolderOfAPathByEachSystemsRules) {
  const struct {
    const char* Path;
    PathRules Rules;
    const char* Folder;
  } cases[] = {
      {"SOFTWARE.DBF", PathRules::kPosix, "."},
      {"cat/SOFTWARE.DBF", PathRules::kPosix, "cat"},
      {"/SOFTWARE.DBF", PathRules::kPosix, "/"},
      {"//SOFTWARE.DBF", PathRules::kPosix, "/"},
      {"a//b/SOFTWARE.DBF", PathRules::kPosix, "a//b"},
      {"a\\b", PathRules::kPosix, "."},  // a backslash is part of a POSIX name
      {"D:\\SOFTWARE.DBF", PathRules::kPosix, "."},
      {"D:\\SOFTWARE.DBF", PathRules::kWindows, "D:\\"},
      {"D:/SOFTWARE.DBF", PathRules::kWindows, "D:/"},
      {"D:SOFTWARE.DBF", PathRules::kWindows, "D:"},
      {"D:\\Warajevo\\SOFTWARE.DBF", PathRules::kWindows, "D:\\Warajevo"},
      {"D:\\Warajevo\\\\SOFTWARE.DBF", PathRules::kWindows, "D:\\Warajevo"},
      {"Warajevo/SOFTWARE.DBF", PathRules::kWindows, "Warajevo"},
      {"\\SOFTWARE.DBF", PathRules::kWindows, "\\"},
      {"\\\\server\\share\\SOFTWARE.DBF", PathRules::kWindows, "\\\\server\\share\\"},
      {"\\\\server\\share\\cat\\SOFTWARE.DBF", PathRules::kWindows, "\\\\server\\share\\cat"},
      {"\\\\server\\share\\\\SOFTWARE.DBF", PathRules::kWindows, "\\\\server\\share\\"},
      {"SOFTWARE.DBF", PathRules::kWindows, "."},
      // UTF-8 names: only the ASCII separators split them.
      {"D:\\\xC5\xBD"
       "anr\\SOFTWARE.DBF",
       PathRules::kWindows,
       "D:\\\xC5\xBD"
       "anr"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOfPath(c.Path, c.Rules), c.Folder)
        << c.Path << (c.Rules == PathRules::kWindows ? " (Windows)" : " (POSIX)");
  }
}

struct Entered {
  int ExitCode;
  std::string Folder;  // the current directory afterwards
  std::string Err;
};

Entered Enter(testing::MemoryFileSystem& memory, FileSystem& fs, const std::string& argument) {
  testing::InProcess in_process(fs);
  const int code = in_process.Run([&] { EnterRunFolder(argument, "[" + argument + "]"); });
  return {code, memory.CurrentDirectory(), memory.Err};
}

// A folder is entered, a file means its folder, and what cannot be entered
// ends the run with the argument as shown and the system's text.
TEST(RunFolder, EntersTheFolderOrTheFoldersOfAFileOrEndsTheRun) {
  const struct {
    const char* Argument;
    int ExitCode;
    const char* Folder;
    const char* Err;
  } cases[] = {
      {"cat", testing::kStepReturned, "cat", ""},
      {"cat/SOFTWARE.DBF", testing::kStepReturned, "cat", ""},
      {"cat/deeper", testing::kStepReturned, "cat/deeper", ""},
      {"nowhere", 1, ".", "Open folder [nowhere]: No such file or directory\n"},
      {"cat/SOFTWARE.DBF/x", 1, ".", "Open folder [cat/SOFTWARE.DBF/x]: Not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Argument);
    testing::MemoryFileSystem memory;
    memory.Files["cat/SOFTWARE.DBF"] = "table";
    memory.Directories.insert("cat/deeper");
    const Entered entered = Enter(memory, memory, c.Argument);
    EXPECT_EQ(entered.ExitCode, c.ExitCode);
    EXPECT_EQ(entered.Folder, c.Folder);
    EXPECT_EQ(entered.Err, c.Err);
  }
}

// The change refused by the system (a folder without permission, a drive
// that is not ready): the first change for a folder, the second for the
// folder of a file.
TEST(RunFolder, ChangeRefusedByTheSystemEndsTheRun) {
  for (const char* argument : {"cat", "cat/SOFTWARE.DBF"}) {
    SCOPED_TRACE(argument);
    testing::MemoryFileSystem memory;
    memory.Files["cat/SOFTWARE.DBF"] = "table";
    testing::FailingFileSystem failing(memory);
    failing.Kind = testing::FsCall::kChangeDirectory;
    failing.FailAt = std::string(argument) == "cat" ? 1 : 2;
    failing.Error = EACCES;
    const Entered entered = Enter(memory, failing, argument);
    EXPECT_EQ(entered.ExitCode, 1);
    EXPECT_EQ(entered.Folder, ".");
    EXPECT_EQ(entered.Err, "Open folder [" + std::string(argument) + "]: Permission denied\n");
  }
}

}  // namespace
}  // namespace vorlik
