// Z80START's plain code on fuzzed command lines.
//
// The input is taken twice: as the raw process command line that Windows
// hands the program (through the tail cutting, the command building and the
// whole run with a starter that records the command), and, split at its NUL
// bytes, as the argv of the POSIX build, whose command line is rebuilt from
// argv and whose emulator command is split back into argv.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "launcher/command_buffer.h"
#include "launcher/command_tail.h"
#include "launcher/windows_command_line.h"
#include "launcher/z80_start.h"

namespace {

using vorlik::fuzz::Require;

std::string g_started;
int g_starts = 0;
bool g_start_succeeds = true;

int RecordStart(const char* command) {
  ++g_starts;
  g_started = command;
  return g_start_succeeds ? 0 : 2;
}

void CheckRawCommandLine(std::string_view line) {
  const std::string_view tail = vorlik::CommandTail(line);
  Require(tail.data() + tail.size() == line.data() + line.size(), "the tail is not the line's end");
  const std::size_t start = line.size() - tail.size();
  if (!tail.empty()) {
    Require(!vorlik::IsCommandLineSpace(tail[0]), "the tail begins with white space");
    Require(start > 0 && vorlik::IsCommandLineSpace(line[start - 1]),
            "the tail does not follow white space");
  }
  // The program name: white space in it only inside quotes, and where a
  // tail follows, every quote of the name closed.
  std::size_t name_end = start;
  while (name_end > 0 && vorlik::IsCommandLineSpace(line[name_end - 1])) --name_end;
  bool in_quotes = false;
  for (std::size_t i = 0; i < name_end; ++i) {
    if (line[i] == '"') in_quotes = !in_quotes;
    Require(in_quotes || !vorlik::IsCommandLineSpace(line[i]),
            "white space outside quotes in the name");
  }
  // A quote left open makes the whole line the name.
  if (in_quotes) Require(start == line.size(), "a tail after a quote left open");

  // Any command line splits into arguments that survive being joined again.
  const std::vector<std::string> split = vorlik::SplitCommandLine(line);
  Require(vorlik::SplitCommandLine(vorlik::JoinCommandLine(split)) == split,
          "a split command line does not survive being joined again");

  auto buffer = std::make_unique<vorlik::CommandBuffer>();
  std::memset(buffer->text, 'x', sizeof buffer->text);
  const bool fits = vorlik::BuildCommand(tail, *buffer);
  // 260 bytes of command buffer: "z80.exe ", at most 251 bytes of tail and
  // the terminator.
  Require(fits == (tail.size() <= 251), "the tail's fit");
  if (fits) {
    Require(std::string_view(buffer->text, 8) == "z80.exe ", "the command's program");
    Require(std::string_view(buffer->text + 8, tail.size()) == tail, "the command's tail");
    Require(buffer->text[8 + tail.size()] == '\0', "the command's terminator");
  } else {
    Require(buffer->text[0] == '\0', "a tail too long left a command");
  }

  for (bool succeeds : {true, false}) {
    g_start_succeeds = succeeds;
    g_starts = 0;
    const int code = vorlik::RunZ80Start(line, RecordStart);
    Require(g_starts == (fits ? 1 : 0), "started although the tail does not fit, or not at all");
    Require(code == (fits && succeeds ? 0 : 1), "exit code " + std::to_string(code));
    if (fits) {
      const std::string expected = "z80.exe " + std::string(tail.substr(0, tail.find('\0')));
      Require(g_started == expected, "started \"" + g_started + "\"");
    }
  }
}

void CheckArgv(std::string_view bytes) {
  std::vector<std::string> args;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t nul = bytes.find('\0', begin);
    args.emplace_back(bytes.substr(begin, nul == std::string_view::npos ? nul : nul - begin));
    if (nul == std::string_view::npos) break;
    begin = nul + 1;
  }
  // No Windows file name holds a double quote: the program name drops them.
  std::string name;
  for (char c : args[0]) {
    if (c != '"') name += c;
  }
  const std::string line = vorlik::JoinCommandLine(args);
  std::vector<std::string> expected = args;
  expected[0] = name;
  Require(vorlik::SplitCommandLine(line) == expected, "argv does not survive its command line");

  // What the emulator receives: its own name, then our arguments unchanged.
  vorlik::CommandBuffer buffer;
  if (!vorlik::BuildCommand(vorlik::CommandTail(line), buffer)) return;
  expected[0] = "z80.exe";
  Require(vorlik::SplitCommandLine(buffer.text) == expected,
          "the emulator does not receive our arguments");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRawCommandLine(bytes);
  CheckArgv(bytes);
  return 0;
}
