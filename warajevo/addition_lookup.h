// Questions to ADDITION.DBF: the text of a code, the file entry of a program.
#pragma once

#include <string_view>

namespace vorlik {

// Looks `key` up among the records of `kind` ('P', 'V', 'J', or 0 for a
// file entry of kind T, S or M). On a match the record stands in
// Dbfcat().CurrentAddition and the result is true. A key of blanks only
// finds nothing and touches no file.
bool LookupAddition(char kind, std::string_view key);

}  // namespace vorlik
