// Running a program's code in this process, on a file system of the test's
// choice: the end of the program is caught instead of ending the process.
// For the in-process tests, the fault-injection loop and the fuzzers.
#pragma once

#include "platform/file_system.h"

namespace vorlik::testing {

// Thrown from the replaced end of the program.
struct ProgramEnded {
  int ExitCode;
};

// What Run returns when the step returned without ending the program.
inline constexpr int kStepReturned = -1;

// While it lives, the end of the program throws ProgramEnded and `fs` (when
// given) is the program's file system; however the test leaves, the real
// file system, the usual end of the program and no CloseAll are in force
// again afterwards.
class InProcess {
 public:
  InProcess();
  explicit InProcess(FileSystem& fs);
  ~InProcess();
  InProcess(const InProcess&) = delete;
  InProcess& operator=(const InProcess&) = delete;

  // Runs `step` and returns the exit code it ended the program with, or
  // kStepReturned.
  template <typename Step>
  int Run(Step&& step) {
    try {
      step();
    } catch (const ProgramEnded& ended) {
      return ended.ExitCode;
    }
    return kStepReturned;
  }
};

// Resets the program's state, installs `fs`, runs `run` until it ends the
// program and returns the exit code it ended with.
int RunInProcess(FileSystem& fs, void (*reset)(), void (*run)());

}  // namespace vorlik::testing
