// Z80START on POSIX systems: there is no Windows command line, so one is
// rebuilt from argv the way Windows would have passed it, and the run goes on
// as on Windows. Unlike the window-less Windows program it has a terminal to
// say why z80.exe could not be started.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/posix_start_program.h"
#include "launcher/windows_command_line.h"
#include "launcher/z80_start.h"

namespace {

int StartAndSayWhyNot(const char* command) {
  const int error = vorlik::StartProgramPosix(command);
  if (error != 0)
    std::fprintf(stderr, "z80start: cannot start z80.exe: %s\n", std::strerror(error));
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  const std::string command_line = vorlik::JoinCommandLine(args);
  return vorlik::RunZ80Start(command_line, StartAndSayWhyNot);
}
