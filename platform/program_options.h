// The command line of a converter: at most one argument.
//
// "--help", "-h" and "/?" print the usage and "--version" the version, on
// standard output, with exit code 0 and no file touched. Any other argument
// is the folder to run in (see run_folder.h), unless it cannot be one: an
// empty argument, one that begins with "-" (on Windows also "/"), or a
// second argument is refused with exit code 2, so that a mistyped option
// never converts for real.
#pragma once

#include "platform/run_folder.h"

namespace vorlik {

// What a converter says of itself; each converter holds its own.
struct ProgramTexts {
  // Its name as typed: the start of its version line and of its refusals.
  const char* Name;
  // The start of the text of --help: the usage line and what the converter
  // reads and writes. The options and exit codes, which are the same for
  // every converter, and where its messages are explained follow it.
  const char* Usage;
};

// What the command line asks for.
enum class ArgumentsAsk { kRunHere, kRunInFolder, kHelp, kVersion, kUnrecognized };

struct ArgumentsRead {
  ArgumentsAsk Ask = ArgumentsAsk::kRunHere;
  // The argument that is the folder or that is refused; 0 for none.
  int Index = 0;
};

// Reads the command line by `rules`; prints nothing.
ArgumentsRead ReadArguments(int argc, const char* const* argv, PathRules rules);

// Answers the command line: prints the usage, the version or the refusal of
// the converter that `texts` describes and ends the program, or changes
// into the folder it names (ending the program when that fails). Returns
// when the conversion is to run. The version line is the name, the
// package's name and version, and the package's copyright notice.
void AnswerProgramArguments(const ProgramTexts& texts, int argc, const char* const* argv);

}  // namespace vorlik
