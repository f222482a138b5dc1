// The catalogue columns that PRISMCAT computes from a main record itself.
#pragma once

#include <cstdint>

namespace vorlik {

// "    " for 0, the year right-aligned in four places, "1982" above 9999.
void FormatYear(std::uint16_t year_number, char (&year)[5]);
// "128" for the codes 1, 3 and 4, " 48" for every other.
void FormatMemory(std::uint8_t memory_code, char (&memory)[5]);
// The number right-aligned in seven places, "+" above 9999999.
void FormatColumn11(std::uint32_t number, char (&column)[8]);
// "Y" when any of the flag bits 0x3C6 is set, " " otherwise.
void FormatColumn13(std::uint32_t flags, char (&column)[2]);
// The 8.3 file name from the `length` (at most 12) characters of `name`:
// the base from position 0, the last dot (never the first character) and at
// most 3 characters after it from position 8; a name without such a dot
// stays as it is. A NUL byte ends the text.
void SplitFileName(const unsigned char* name, std::uint8_t length, char (&file_name)[13]);

}  // namespace vorlik
