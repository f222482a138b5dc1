#include "tests/fault/in_process_run.h"

#include "platform/program_exit.h"

namespace vorlik::testing {
namespace {

// Thrown from the replaced end of the program, caught by RunInProcess.
struct ProgramEnded {
  int ExitCode;
};

[[noreturn]] void ThrowProgramEnded(int exit_code) {
  throw ProgramEnded{exit_code};
}

}  // namespace

int RunInProcess(FileSystem& fs, void (*reset)(), void (*run)()) {
  reset();
  SetFileSystem(&fs);
  SetExitFunction(ThrowProgramEnded);
  int exit_code = -1;
  try {
    run();
  } catch (const ProgramEnded& ended) {
    exit_code = ended.ExitCode;
  }
  SetExitFunction(nullptr);
  SetFileSystem(nullptr);
  return exit_code;
}

}  // namespace vorlik::testing
