// Starts z80start.exe with exact raw command lines and checks what the fake
// z80.exe beside it received.
//
// z80start.exe and z80.exe lie in the directory of this program. The
// launcher is run with a current directory that holds no z80.exe, so the
// emulator has to be found beside the launcher. A copy of z80start.exe in a
// directory of its own shows what happens when there is no emulator at all,
// and another beside a z80.exe that is no program, when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "wine_check.h"

namespace {

using wine_check::Check;
using wine_check::DirectoryOfThisProgram;

std::string g_record;  // where the fake emulator writes what it got

// Runs `exe` with the raw `command_line` in `directory`; gives its exit code,
// or -1 when it could not be run.
long RunRaw(const std::string& exe, std::string command_line, const std::string& directory) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  DWORD exit_code = 0;
  const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hProcess);
  return ended ? static_cast<long>(exit_code) : -1;
}

// The record of the fake emulator, once it can be read within `limit_ms`;
// empty when it cannot. A record that has just been renamed into place may
// not open at the first try under wine, so an empty read is tried again.
std::string WaitForRecord(DWORD limit_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (GetFileAttributesA(g_record.c_str()) != INVALID_FILE_ATTRIBUTES) {
      std::ifstream in(g_record, std::ios::binary);
      std::string record(std::istreambuf_iterator<char>(in), {});
      if (!record.empty()) return record;
    }
    if (GetTickCount() - start > limit_ms) return {};
    Sleep(20);
  }
}

std::string Shown(const std::string& text) {
  return "[" + text + "]";
}

// z80start.exe run with `command_line` must end with exit code 0 and start
// the emulator maximised with exactly `expected_command`.
void ExpectStarted(const std::string& name, const std::string& launcher,
                   const std::string& command_line, const std::string& directory,
                   const std::string& expected_command) {
  DeleteFileA(g_record.c_str());
  const long exit_code = RunRaw(launcher, command_line, directory);
  const std::string record = WaitForRecord(10000);
  const std::string expected = "1 3\n" + expected_command;
  if (exit_code != 0) {
    Check(false, name, "exit code " + std::to_string(exit_code));
  } else {
    Check(record == expected, name,
          (record.empty() ? "no record within 10 s" : "got " + Shown(record)) + ", want " +
              Shown(expected));
  }
}

// z80start.exe run with `command_line` must end with exit code 1 and start
// nothing.
void ExpectNothingStarted(const std::string& name, const std::string& launcher,
                          const std::string& command_line, const std::string& directory) {
  DeleteFileA(g_record.c_str());
  const long exit_code = RunRaw(launcher, command_line, directory);
  const std::string record = WaitForRecord(1000);
  if (exit_code != 1) {
    Check(false, name, "exit code " + std::to_string(exit_code) + ", want 1");
  } else {
    Check(record.empty(), name, "z80.exe was started with " + Shown(record));
  }
}

}  // namespace

int main() {
  const std::string here = DirectoryOfThisProgram();
  const std::string launcher = here + "\\z80start.exe";
  const std::string alone = here + "\\no-emulator";
  const std::string lonely_launcher = alone + "\\z80start.exe";
  // A z80.exe that is no program at all: Windows finds it and cannot start it.
  const std::string broken = here + "\\broken-emulator";
  const std::string broken_launcher = broken + "\\z80start.exe";
  g_record = here + "\\z80-record.txt";
  CreateDirectoryA(alone.c_str(), nullptr);
  CreateDirectoryA(broken.c_str(), nullptr);
  std::ofstream(broken + "\\z80.exe", std::ios::binary) << "not a program\r\n";
  if (!CopyFileA(launcher.c_str(), lonely_launcher.c_str(), FALSE) ||
      !CopyFileA(launcher.c_str(), broken_launcher.c_str(), FALSE) ||
      !SetEnvironmentVariableA("Z80_RECORD", g_record.c_str())) {
    std::printf("cannot set up the test directories\n");
    return 2;
  }

  ExpectStarted("no arguments", launcher, "z80start", alone, "z80.exe ");
  ExpectStarted("blanks and tabs before the first argument", launcher,
                "z80start.exe  \t \tgame.z80", alone, "z80.exe game.z80");
  ExpectStarted("quotes and blanks in the tail are kept", launcher,
                "z80start \"my game.z80\"  -x \"\" ", alone, "z80.exe \"my game.z80\"  -x \"\" ");
  ExpectStarted("quoted program name holding a blank", launcher,
                "\"C:\\My Games\\z80start.exe\" game.z80", alone, "z80.exe game.z80");
  ExpectStarted("unclosed quote in the program name", launcher,
                "\"C:\\My Games\\z80start.exe game.z80", alone, "z80.exe ");
  const std::string longest(251, 'x');
  ExpectStarted("tail of 251 characters", launcher, "z80start " + longest, alone,
                "z80.exe " + longest);
  ExpectNothingStarted("tail of 252 characters", launcher, "z80start " + longest + "y", alone);
  ExpectNothingStarted("no z80.exe to start", lonely_launcher, "z80start game.z80", alone);
  ExpectNothingStarted("a z80.exe that cannot be started", broken_launcher, "z80start game.z80",
                       broken);

  std::printf("%d passed, %d failed\n", wine_check::g_passed, wine_check::g_failed);
  return wine_check::g_failed == 0 ? 0 : 1;
}
