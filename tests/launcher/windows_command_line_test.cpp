/*
 * Checks SplitCommandLine and JoinCommandLine, first each against fixed texts and then one against
 * the other. The first word, the program name, is split by simpler rules than the arguments, so
 * most lines start with a plain p. Joining and splitting again must give equal lists, unless the
 * program name holds a quote.
 */
#include "launcher/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlik {
namespace {

using Args = std::vector<std::string>;

// Command lines and the argv that the Microsoft C runtime makes of them.
TEST(WindowsCommandLineTest, SplitsLikeTheCRuntime) {
  struct Case {
    std::string line;
    Args args;
  };
  // Three backslashes before a quote give one backslash and a literal quote; four give two, and
  // the quote opens a stretch. Two quotes inside a stretch give one and leave it open.
  const Case cases[] = {
      {"", {""}},
      {"p", {"p"}},
      {"p \t a\t\tb  ", {"p", "a", "b"}},
      {"p \"a b c\" d e", {"p", "a b c", "d", "e"}},
      {"p \"ab\\\"c\" \"\\\\\" d", {"p", "ab\"c", "\\", "d"}},
      {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      {"p \"\" x", {"p", "", "x"}},
      {"p \"unclosed arg", {"p", "unclosed arg"}},
      // The program name knows no backslash escapes; its quotes only toggle.
      {"\"C:\\My Games\\z.exe\"x y", {"C:\\My Games\\z.exex", "y"}},
      {"C:\\dir\\\"z 80\".exe a", {"C:\\dir\\z 80.exe", "a"}},
      // Only blank and tab separate arguments.
      {"p a\nb", {"p", "a\nb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.args);
  }
}

TEST(WindowsCommandLineTest, JoinQuotesOnlyWhereNeeded) {
  // A closing backslash is doubled only inside added quotes, where it would otherwise escape the
  // closing one.
  EXPECT_EQ(JoinCommandLine({"z80start", "game.z80", "a b", "", "x\"y", "back\\slash\\", "end\\",
                             "end\\ \\", "q\\\"", "tab\tnl\n"}),
            "z80start game.z80 \"a b\" \"\" \"x\\\"y\" back\\slash\\ end\\ \"end\\ \\\\\" "
            "\"q\\\\\\\"\" \"tab\tnl\n\"");
  EXPECT_EQ(JoinCommandLine({"/opt/my games/z80start"}), "\"/opt/my games/z80start\"");
}

TEST(WindowsCommandLineTest, SplitGivesBackWhatWasJoined) {
  const Args cases[] = {
      {"z80start"},
      {"/opt/my games/z80start", "game one.z80", ""},
      {"p", "\"", "\"\"", "\\", "\\\\", "\\\"", "a\\\\\"b", "  ", "\t", "x y\\"},
      {"p", "line\nbreak", "cr\rvt\vff\f", "-opt=\"v w\"", "C:\\Program Files\\"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(JoinCommandLine(args));
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(args)), args);
  }
}

TEST(WindowsCommandLineTest, ProgramNameLosesTheQuotesItCannotCarry) {
  // The joined name's inner quote only toggles when split, so it vanishes.
  EXPECT_EQ(SplitCommandLine(JoinCommandLine({"od\"d name", "a"})), (Args{"odd name", "a"}));
}

}  // namespace
}  // namespace vorlik
