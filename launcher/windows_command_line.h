// The Windows way of carrying an argument list in one command line, as the
// Microsoft C runtime (and CommandLineToArgvW) reads it back into argv.
//
// Used where there is no Windows command line: on POSIX the launcher rebuilds
// one from argv, and splits the emulator's command back into argv to start it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlik {

// The command line whose split gives back `args` exactly: args[0] as the
// program name, the others as arguments, one blank between each two.
//
// A program name is read back without backslash escapes, so it is quoted
// whole when it holds white space and cannot carry a double quote (no Windows
// file name can): its double quotes are dropped. An argument is left bare
// unless it is empty or holds white space or a double quote; then it is put
// in double quotes, every double quote in it is escaped with a backslash and
// the backslashes before a double quote or the closing quote are doubled.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Splits `command_line` by the rules of the Microsoft C runtime: the program
// name ends at the first blank or tab outside double quotes, its quotes only
// open and close quoted stretches; each later argument ends at a blank or tab
// outside quotes, 2n backslashes before a double quote give n backslashes and
// the quote opens or closes a quoted stretch, 2n+1 backslashes before it give
// n backslashes and a literal quote, two double quotes inside a quoted
// stretch give one literal quote, and other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace vorlik
