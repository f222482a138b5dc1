// The options a user types by habit, tried on the built converters in a
// folder that holds a whole sample catalogue and the user's own files: the
// answer is printed and nothing in the folder changes; any other command
// line is ignored and the conversion runs as always.
#include <gtest/gtest.h>

#include <algorithm>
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
  bool (*WriteSample)(const std::string& directory);
};

const Converter kConverters[] = {
    {"dbfcat", DBFCAT_PATH, "WARABASE.DAT", fixtures::WriteWarajevoSample},
    {"prismcat", PRISMCAT_PATH, "RAINBASE.DAT", fixtures::WriteRainbowSample},
};

// The user's catalogue and paths file as they stood before the run.
const char kOldLine[] = "an older line of the user's catalogue\r\n";
const char kOldPaths[] = "[Paths]\r\nGameDir                = C:\\OLD\r\n";

void WriteSampleFolder(const Converter& converter, const ScratchDir& dir) {
  ASSERT_TRUE(converter.WriteSample(dir.Path()));
  dir.Write(converter.Destination, kOldLine);
  dir.Write("PATHS.INI", kOldPaths);
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProgramOptions, HelpAndVersionAnswerAndTouchNothing) {
  for (const Converter& converter : kConverters) {
    for (const char* option : {"--help", "-h", "/?", "--version"}) {
      SCOPED_TRACE(std::string(converter.Name) + " " + option);
      ScratchDir dir;
      WriteSampleFolder(converter, dir);
      const auto before = dir.Files();
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = {option}});
      EXPECT_EQ(result.ExitCode, 0);
      EXPECT_EQ(result.Stderr, "");
      EXPECT_EQ(dir.Files(), before);
      if (std::string(option) == "--version") {
        EXPECT_EQ(result.Stdout, std::string(converter.Name) + " (VORLIK tools) 1.1.0\n");
      } else {
        const std::string name = converter.Name;
        EXPECT_EQ(result.Stdout.rfind("Usage: " + name + "\n", 0), 0u) << result.Stdout;
        EXPECT_NE(result.Stdout.find("man " + name + "\n"), std::string::npos);
        EXPECT_NE(result.Stdout.find(converter.Destination), std::string::npos);
        EXPECT_LE(LineCount(result.Stdout), 24u) << "more than one screen";
      }
    }
  }
}

// Only a single, exactly spelled option is answered; every other command
// line is ignored and the conversion appends to the user's files.
TEST(ProgramOptions, AnyOtherCommandLineIsIgnored) {
  const std::vector<std::vector<std::string>> command_lines = {
      {"--help", "--version"}, {"--HELP"}, {"-v"}, {"help"}, {"--help="}, {""}};
  for (const Converter& converter : kConverters) {
    for (const auto& arguments : command_lines) {
      SCOPED_TRACE(std::string(converter.Name) + " [" + arguments[0] + "] and " +
                   std::to_string(arguments.size() - 1) + " more");
      ScratchDir dir;
      WriteSampleFolder(converter, dir);
      RunResult result = RunProgram(converter.Path, dir.Path(), {.Arguments = arguments});
      EXPECT_EQ(result.ExitCode, 0) << result.Stderr;
      EXPECT_NE(result.Stdout.find("Number of records processed: "), std::string::npos);
      const std::string catalogue = dir.Read(converter.Destination);
      EXPECT_GT(catalogue.size(), sizeof kOldLine - 1);
      EXPECT_EQ(catalogue.rfind(kOldLine, 0), 0u);
    }
  }
}

}  // namespace
}  // namespace vorlik
