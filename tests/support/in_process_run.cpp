/*
 * Installs an exit function that throws, so that Run gets the program's end as an exit code, and
 * removes the hooks in the destructor; `reset` runs before they are installed.
 */
#include "tests/support/in_process_run.h"

#include "platform/program_exit.h"

namespace vorlik::testing {
namespace {

[[noreturn]] void ThrowProgramEnded(int exit_code) {
  throw ProgramEnded{exit_code};
}

}  // namespace

InProcess::InProcess() {
  SetExitFunction(ThrowProgramEnded);
}

InProcess::InProcess(FileSystem& fs) : InProcess() {
  SetFileSystem(&fs);
}

InProcess::~InProcess() {
  SetCloseAll(nullptr);
  SetExitFunction(nullptr);
  SetFileSystem(nullptr);
}

int RunInProcess(FileSystem& fs, void (*reset)(), void (*run)()) {
  reset();
  InProcess in_process(fs);
  return in_process.Run(run);
}

}  // namespace vorlik::testing
