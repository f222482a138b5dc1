// When a converter holds its console window open at the end: only when it
// is alone on a visible console that is both its input and its output.
#include "platform/console_window.h"

#include <gtest/gtest.h>

namespace vorlik {
namespace {

TEST(ConsoleWindow, HeldOnlyWhenAloneOnAVisibleConsoleOfItsOwn) {
  constexpr StreamKind kConsole = StreamKind::kConsole;
  const struct {
    const char* What;
    ConsoleFacts Facts;
    bool Held;
  } cases[] = {
      {"double-click, drop or start", {1, true, kConsole, kConsole}, true},
      {"typed in a console window (cmd.exe shares it)", {2, true, kConsole, kConsole}, false},
      {"no console at all", {0, false, StreamKind::kNone, StreamKind::kNone}, false},
      {"the processes on the console cannot be told", {0, true, kConsole, kConsole}, false},
      {"a hidden console", {1, false, kConsole, kConsole}, false},
      {"input from a file", {1, true, StreamKind::kFile, kConsole}, false},
      {"input from NUL", {1, true, StreamKind::kOtherDevice, kConsole}, false},
      {"input closed", {1, true, StreamKind::kNone, kConsole}, false},
      {"output into a file", {1, true, kConsole, StreamKind::kFile}, false},
      {"output into a pipe", {1, true, kConsole, StreamKind::kPipe}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldsWindowAtEnd(c.Facts), c.Held) << c.What;
  }
}

}  // namespace
}  // namespace vorlik
