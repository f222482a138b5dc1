// The tail of a raw process command line: what follows the program name.
#pragma once

#include <string_view>

namespace vorlik {

// True for the white space that ends a program name and that is skipped
// before the tail: tab, line feed, vertical tab, form feed, carriage return
// and blank (0x09 to 0x0D, 0x20).
bool IsCommandLineSpace(char c);

// Cuts the program name and the white space after it from `command_line`
// and returns the rest, unchanged.
//
// The program name ends at the first white space that is not inside double
// quotes; every double quote in the name opens or closes a quoted stretch.
// This is how the Windows C runtime finds the tail it hands to WinMain, so
// that a program started by its quoted full path ("C:\My Games\z80start.exe")
// keeps the whole path as its name. A quote that is never closed makes the
// whole line the name, and the tail is then empty.
std::string_view CommandTail(std::string_view command_line);

}  // namespace vorlik
