// How a converter's command line is read, by the rules of each system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_options.h"

namespace vorlik {
namespace {

TEST(ProgramArguments, EachCommandLineAsksForOneThing) {
  const struct {
    std::vector<const char*> Arguments;
    // Passed in with each case, so the Windows and POSIX readings are both checked whichever
    // system runs the test.
    PathRules Rules;
    ArgumentsAsk Ask;
    // Position in argv, where the program name is 0: the folder to run in or the refused argument.
    // It is 0 when the answer points at no argument. With three arguments the expected 2 is the
    // first one too many, not the last.
    int Index;
  } cases[] = {
      {{}, PathRules::kPosix, ArgumentsAsk::kRunHere, 0},
      {{"--help"}, PathRules::kPosix, ArgumentsAsk::kHelp, 0},
      {{"-h"}, PathRules::kWindows, ArgumentsAsk::kHelp, 0},
      {{"/?"}, PathRules::kPosix, ArgumentsAsk::kHelp, 0},
      {{"/?"}, PathRules::kWindows, ArgumentsAsk::kHelp, 0},
      {{"--version"}, PathRules::kWindows, ArgumentsAsk::kVersion, 0},
      {{"D:\\Warajevo"}, PathRules::kWindows, ArgumentsAsk::kRunInFolder, 1},
      {{"./-odd"}, PathRules::kPosix, ArgumentsAsk::kRunInFolder, 1},
      // A root path on POSIX, an option's form on Windows.
      {{"/srv/warajevo"}, PathRules::kPosix, ArgumentsAsk::kRunInFolder, 1},
      {{"/q"}, PathRules::kWindows, ArgumentsAsk::kUnrecognized, 1},
      {{"-q"}, PathRules::kPosix, ArgumentsAsk::kUnrecognized, 1},
      {{""}, PathRules::kWindows, ArgumentsAsk::kUnrecognized, 1},
      {{"cat", "--help"}, PathRules::kPosix, ArgumentsAsk::kUnrecognized, 2},
      {{"--help", "cat", "more"}, PathRules::kPosix, ArgumentsAsk::kUnrecognized, 2},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"dbfcat"};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    // The closing null is in the vector but not in the count passed below: {"cat", "--help"} makes
    // four entries and a count of 3, so Index 2 is "--help".
    argv.push_back(nullptr);
    // The rules are part of the trace because "/?" is tried under both.
    SCOPED_TRACE(::testing::PrintToString(c.Arguments) +
                 (c.Rules == PathRules::kWindows ? " (Windows)" : " (POSIX)"));
    const ArgumentsRead read =
        ReadArguments(static_cast<int>(argv.size() - 1), argv.data(), c.Rules);
    EXPECT_EQ(read.Ask, c.Ask);
    EXPECT_EQ(read.Index, c.Index);
  }
}

}  // namespace
}  // namespace vorlik
