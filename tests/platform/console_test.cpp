#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorlik {
namespace {

// Records the console writes in their order; no files.
class ConsoleOnly final : public FileSystem {
 public:
  bool Terminal = false;
  std::string Log;  // "1:" or "2:" before each write's bytes

  int Open(const std::string&, OpenMode) override { return -ENOENT; }
  long Read(int, void*, std::size_t) override { return -EBADF; }
  long Write(int handle, const void* buffer, std::size_t count) override {
    Log += std::to_string(handle) + ":" + std::string(static_cast<const char*>(buffer), count);
    return static_cast<long>(count);
  }
  std::int64_t SeekSet(int, std::int64_t) override { return -EBADF; }
  std::int64_t Size(int) override { return -EBADF; }
  int Truncate(int, std::int64_t) override { return -EBADF; }
  int Close(int) override { return -EBADF; }
  int Lock(int, bool) override { return -EBADF; }
  int Flush(int) override { return -EBADF; }
  int IsRegularFile(int) override { return -EBADF; }
  int ListDirectory(const std::string&, std::vector<std::string>&) override { return -ENOENT; }
  bool IsTerminal(int) override { return Terminal; }
};

// A message after a progress line starts on a line of its own on a
// terminal, so that the count stays readable; files and pipes get exactly
// the progress bytes and the message.
TEST(Console, MessageAfterAProgressLineOnATerminalStartsOnANewLine) {
  struct Case {
    bool terminal;
    const char* before;  // standard output before the message
    const char* log;
  };
  const Case cases[] = {
      {true, "\rRecord: 00002  -\r", "1:\rRecord: 00002  -\r1:\n2:failed\n"},
      {false, "\rRecord: 00002  -\r", "1:\rRecord: 00002  -\r2:failed\n"},
      {true, "Found field\n", "1:Found field\n2:failed\n"},
      {true, "", "2:failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ConsoleOnly console;
    console.Terminal = c.terminal;
    ResetConsole();
    SetFileSystem(&console);
    Print(c.before);
    FlushOutput();
    PrintError("failed\n");
    SetFileSystem(nullptr);
    EXPECT_EQ(console.Log, c.log);
  }
  ResetConsole();
}

// A second message does not get another line feed.
TEST(Console, OneLineFeedForTwoMessages) {
  ConsoleOnly console;
  console.Terminal = true;
  ResetConsole();
  SetFileSystem(&console);
  Print("\rRecord: 00001  /\r");
  PrintError("WARNING: Unexpected end-of-file!\n");
  PrintError("failed\n");
  SetFileSystem(nullptr);
  EXPECT_EQ(console.Log,
            "1:\rRecord: 00001  /\r1:\n2:WARNING: Unexpected end-of-file!\n2:failed\n");
}

// Standard output waits in a buffer of fixed size: a text that does not fit
// behind what waits sends that out first, and a text larger than the whole
// buffer goes straight out; nothing is cut or reordered.
TEST(Console, OutputBeyondTheBufferComesWholeAndInOrder) {
  ConsoleOnly console;
  console.Terminal = true;
  ResetConsole();
  SetFileSystem(&console);
  const std::string a(10000, 'a'), b(10000, 'b'), c(20000, 'c');
  Print(a);
  PrintF("%s", b.c_str());
  Print(c);
  EXPECT_EQ(console.Log, "1:" + a + "1:" + b + "1:" + c);
  PrintF("\rRecord: %05u  /\r", 1u);
  PrintError("failed\n");
  SetFileSystem(nullptr);
  EXPECT_EQ(console.Log, "1:" + a + "1:" + b + "1:" + c + "1:\rRecord: 00001  /\r1:\n2:failed\n");
}

}  // namespace
}  // namespace vorlik
