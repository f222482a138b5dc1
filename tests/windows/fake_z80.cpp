// Stands in for the emulator in the Windows tests: records the command line
// it was started with and the show mode it was asked for, then ends.
//
// The record goes to the file that Z80_RECORD names: the first line is
// "<STARTF_USESHOWWINDOW set: 0 or 1> <wShowWindow>", the rest is the raw
// command line. It is written under another name and then renamed, so that a
// reader never sees half of it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*tail*/,
                   int /*show_mode*/) {
  char record[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("Z80_RECORD", record, sizeof record);
  if (length == 0 || length >= sizeof record) return 2;

  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int uses_show_window = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? 1 : 0;

  const std::string part = std::string(record) + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  if (out == nullptr) return 2;
  std::fprintf(out, "%d %u\n", uses_show_window, static_cast<unsigned>(startup.wShowWindow));
  std::fputs(GetCommandLineA(), out);
  if (std::fclose(out) != 0) return 2;
  return MoveFileExA(part.c_str(), record, MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}
