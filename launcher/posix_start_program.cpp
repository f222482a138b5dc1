#include "launcher/posix_start_program.h"

#include <spawn.h>
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <vector>

#include "launcher/windows_command_line.h"

extern char** environ;

namespace vorlik {

int StartProgramPosix(const char* command) {
  std::vector<std::string> args = SplitCommandLine(command);
  if (args.empty() || args[0].empty()) return ENOENT;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // The C library reports a program that cannot be executed here too.
  return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
}

}  // namespace vorlik
