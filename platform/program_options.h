// The options a user types by habit.
//
// The converters take no arguments and ignore whatever they are given, with
// one exception: a command line of exactly one argument that is "--help",
// "-h", "/?" or "--version" prints the program's usage or its version on
// standard output instead of running, so that trying the usual way to ask a
// program about itself never appends to the user's catalogue.
#pragma once

namespace vorlik {

enum class Converter { kDbfcat, kPrismcat };

// Prints the usage or the version line when the command line asks for one
// and returns true; the caller then ends with exit code 0 without opening
// any file. Returns false, printing nothing, for every other command line.
bool AnswerProgramOptions(Converter converter, int argc, const char* const* argv);

}  // namespace vorlik
