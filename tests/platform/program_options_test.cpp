// The command line of the built converters, tried in a folder that holds a
// whole sample catalogue and the user's own files: the options answer and
// touch nothing, a refused argument touches nothing, and a folder argument
// runs the conversion there exactly as a run started in that folder would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tools/sample_catalogues.h"

namespace vorlik {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::ScratchDir;

struct Converter {
  const char* Name;
  const char* Path;
  const char* Destination;
  const char* Description;  // the file a user would drop onto the program
  bool (*WriteSample)(const std::string& directory);
};

const Converter kConverters[] = {
    {"dbfcat", DBFCAT_PATH, "WARABASE.DAT", "SOFTWARE.DBF", fixtures::WriteWarajevoSample},
    {"prismcat", PRISMCAT_PATH, "RAINBASE.DAT", "RAINBOW.CFG", fixtures::WriteRainbowSample},
};

// The user's catalogue and paths file as they stood before the run.
const char kOldLine[] = "an older line of the user's catalogue\r\n";
const char kOldPaths[] = "[Paths]\r\nGameDir                = C:\\OLD\r\n";

void WriteSampleFolder(const Converter& converter, const std::string& path) {
  ASSERT_TRUE(converter.WriteSample(path));
  testing::WriteFileBytes(path + "/" + converter.Destination, kOldLine);
  testing::WriteFileBytes(path + "/PATHS.INI", kOldPaths);
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProgramOptions, HelpAndVersionAnswerAndTouchNothing) {
  for (const Converter& converter : kConverters) {
    for (const char* option : {"--help", "-h", "/?", "--version"}) {
      SCOPED_TRACE(std::string(converter.Name) + " " + option);
      ScratchDir dir;
      WriteSampleFolder(converter, dir.Path());
      const auto before = dir.Files();
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = {option}});
      EXPECT_EQ(result.ExitCode, 0);
      EXPECT_EQ(result.Stderr, "");
      EXPECT_EQ(dir.Files(), before);
      const std::string name = converter.Name;
      if (std::string(option) == "--version") {
        EXPECT_EQ(result.Stdout,
                  name +
                      " (VORLIK tools) 1.1.0\n"
                      "Copyright (c) 2026 VORLIK tools developers\n"
                      "License: MIT <https://opensource.org/licenses/MIT>\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
      } else {
        EXPECT_EQ(result.Stdout.rfind("Usage: " + name + " [FOLDER]\n", 0), 0u) << result.Stdout;
        EXPECT_NE(result.Stdout.find("man " + name + "\n"), std::string::npos);
        EXPECT_NE(result.Stdout.find(converter.Destination), std::string::npos);
        EXPECT_NE(result.Stdout.find("\n2: "), std::string::npos) << "exit code 2 explained";
        EXPECT_LE(LineCount(result.Stdout), 24u) << "more than one screen";
      }
    }
  }
}

// Whatever is neither an option nor can be a folder is refused before any
// file is looked at; with two arguments the second is named.
TEST(ProgramOptions, RefusedArgumentsTouchNothing) {
  const struct {
    std::vector<std::string> Arguments;
    const char* Named;
  } cases[] = {
      {{"--dry-run"}, "--dry-run"},
      {{"-q"}, "-q"},
      {{"--HELP"}, "--HELP"},
      {{"--help="}, "--help="},
      {{"-"}, "-"},
      {{""}, ""},
      {{"--help", "--version"}, "--version"},
      {{".", "me"}, "me"},
      {{"-x", ""}, ""},
  };
  for (const Converter& converter : kConverters) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(converter.Name) + " [" + c.Arguments[0] + "] and " +
                   std::to_string(c.Arguments.size() - 1) + " more");
      ScratchDir dir;
      WriteSampleFolder(converter, dir.Path());
      const auto before = dir.Files();
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = c.Arguments});
      const std::string name = converter.Name;
      EXPECT_EQ(result.Stderr, name + ": unrecognized argument '" + c.Named + "'\nTry '" + name +
                                   " --help' for more information.\n");
      EXPECT_EQ(result.ExitCode, 2);
      EXPECT_EQ(result.Stdout, "");
      EXPECT_EQ(dir.Files(), before);
    }
  }
}

// Run from a folder above the catalogue, with the catalogue's folder or a
// file in it as the argument: the same output and the same files as a run
// started in the catalogue's folder.
TEST(ProgramOptions, FolderArgumentRunsAsIfStartedThere) {
  for (const Converter& converter : kConverters) {
    ScratchDir reference;
    WriteSampleFolder(converter, reference.Path());
    const RunResult expected = RunProgram(converter.Path, reference.Path());
    ASSERT_EQ(expected.ExitCode, 0) << expected.Stderr;
    const std::string description = converter.Description;
    for (const std::string& argument :
         {std::string("catalogue"), std::string("catalogue/"), "catalogue/" + description,
          "./catalogue//" + description}) {
      SCOPED_TRACE(std::string(converter.Name) + " " + argument);
      ScratchDir dir;
      std::filesystem::create_directory(dir / "catalogue");
      WriteSampleFolder(converter, dir / "catalogue");
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = {argument}});
      EXPECT_EQ(result.Stdout, expected.Stdout);
      EXPECT_EQ(result.Stderr, expected.Stderr);
      EXPECT_EQ(result.ExitCode, 0);
      std::map<std::string, std::string> in_catalogue;
      for (const auto& [name, bytes] : reference.Files()) in_catalogue["catalogue/" + name] = bytes;
      EXPECT_EQ(dir.Files(), in_catalogue);
    }
  }
}

// A folder that is not there ends the run before the banner, with the
// argument as it was given; nothing is created anywhere.
TEST(ProgramOptions, MissingFolderEndsBeforeAnythingIsOpened) {
  for (const Converter& converter : kConverters) {
    for (const std::string argument : {"nowhere", "nowhere/SOFTWARE.DBF"}) {
      SCOPED_TRACE(std::string(converter.Name) + " " + argument);
      ScratchDir dir;
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = {argument}});
      EXPECT_EQ(result.Stderr, "Open folder " + argument + ": No such file or directory\n");
      EXPECT_EQ(result.ExitCode, 1);
      EXPECT_EQ(result.Stdout, "");
      EXPECT_TRUE(dir.Files().empty());
    }
  }
}

// A link to the catalogue's description file, dropped from elsewhere, means
// the folder the link lies in, not its target's: that folder has no
// catalogue, so the run fails there and the catalogue is left alone.
TEST(ProgramOptions, PosixLinkMeansTheFolderItLiesIn) {
  const Converter& converter = kConverters[0];
  ScratchDir dir;
  std::filesystem::create_directory(dir / "catalogue");
  std::filesystem::create_directory(dir / "links");
  WriteSampleFolder(converter, dir / "catalogue");
  std::filesystem::create_symlink("../catalogue/SOFTWARE.DBF", dir / "links/SOFTWARE.LNK");
  const auto before = dir.Files();
  RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = {"links/SOFTWARE.LNK"}});
  EXPECT_EQ(result.Stderr, "Open source file: No such file or directory\n");
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(dir.Files(), before);
}

}  // namespace
}  // namespace vorlik
