/*
 * Runs RunZ80Start with a start function that records commands instead of starting a program. The
 * code under test drops the program name and the white space after it, and puts the rest unchanged
 * behind "z80.exe ". RunWith sets the shared globals, makes the call and returns the exit code
 * with the recorded commands, so a test can tell a start that failed from one that was not tried.
 */
#include "launcher/z80_start.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vorlik {
namespace {

std::vector<std::string> g_started;
bool g_start_succeeds = true;

// Records the command before choosing the result, so a failed start leaves its command too. Zero
// means started.
int RecordStart(const char* command) {
  g_started.emplace_back(command);
  return g_start_succeeds ? 0 : ENOENT;
}

struct Outcome {
  int exit_code;
  std::vector<std::string> started;
};

// Both globals are set anew on each call, so no run sees the commands or the failure setting of an
// earlier one.
Outcome RunWith(const std::string& command_line, bool start_succeeds = true) {
  g_started.clear();
  g_start_succeeds = start_succeeds;
  const int exit_code = RunZ80Start(command_line, RecordStart);
  return {exit_code, g_started};
}

struct Case {
  const char* name;
  std::string command_line;
  std::string command;
};

TEST(Z80StartTest, HandsTheTailToTheEmulator) {
  // The name ends at the first white space outside quotes. In "a b"c" d e the third quote opens
  // again and never closes, so d e belongs to the name and the tail is empty.
  const Case cases[] = {
      {"no arguments", "z80start", "z80.exe "},
      {"empty command line", "", "z80.exe "},
      {"only white space after the name", "z80start \t ", "z80.exe "},
      {"blanks and tabs before the first argument", "z80start  \t \tgame.z80", "z80.exe game.z80"},
      {"every kind of white space is skipped", "z80start\n\v\f\r x", "z80.exe x"},
      {"a line feed ends the name", "z80start\na b", "z80.exe a b"},
      {"a vertical tab ends the name", "z80start\va b", "z80.exe a b"},
      {"a form feed ends the name", "z80start\fa b", "z80.exe a b"},
      {"a carriage return ends the name", "z80start\ra b", "z80.exe a b"},
      {"quotes and blanks in the tail and at its end are kept",
       "z80start \"my game.z80\"  -x \"\"\t ", "z80.exe \"my game.z80\"  -x \"\"\t "},
      {"quoted program name holding a blank", "\"C:\\My Games\\z80start.exe\" game.z80",
       "z80.exe game.z80"},
      {"quoted stretch in the middle of the name", "C:\\My\" \"Games\\z80start.exe  a b",
       "z80.exe a b"},
      {"name goes on after its closing quote", "\"C:\\z 80\"start.exe\tgame", "z80.exe game"},
      {"unclosed quote makes the whole line the name", "\"C:\\My Games\\z80start.exe game.z80",
       "z80.exe "},
      {"unclosed quote after a closed one", "\"a b\"c\" d e", "z80.exe "},
      {"bytes above 0x7F are not white space", "z80\xA0start\xA0x y", "z80.exe y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunWith(c.command_line);
    EXPECT_EQ(run.exit_code, 0);
    // Comparing the whole list also checks that there was just one start.
    EXPECT_EQ(run.started, std::vector<std::string>{c.command});
  }
}

TEST(Z80StartTest, LongestTailFillsTheCommandBufferExactly) {
  const std::string tail(251, 'a');
  const Outcome run = RunWith("z80start " + tail);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.started.size(), 1u);
  EXPECT_EQ(run.started[0], "z80.exe " + tail);
  // With its terminating NUL, the command fills the 260 bytes of the buffer.
  EXPECT_EQ(run.started[0].size() + 1, 260u);
}

TEST(Z80StartTest, TooLongTailStartsNothing) {
  // The 8 characters of "z80.exe ", 252 more and the NUL make 261, one too many.
  const Outcome run = RunWith("z80start " + std::string(252, 'a'));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(run.started.empty());
}

TEST(Z80StartTest, EmulatorThatCannotStartGivesExitCodeOne) {
  const Outcome run = RunWith("z80start game.z80", /*start_succeeds=*/false);
  EXPECT_EQ(run.exit_code, 1);
  // The exit code equals that of a too long tail; the recorded command shows that a start was
  // tried once.
  EXPECT_EQ(run.started, std::vector<std::string>{"z80.exe game.z80"});
}

}  // namespace
}  // namespace vorlik
