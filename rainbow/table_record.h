// One record of a ZX-Rainbow lookup table: two bytes not interpreted, the
// text length at byte 2, the text from byte 3 on, no terminator.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlik {

// The text of the record `record` of `record_size` bytes (at least 3): its
// length byte, but at most `max_length` characters and never past the
// record's end. A NUL byte inside ends the text where the column takes it.
std::string_view TableRecordText(const unsigned char* record, std::size_t record_size,
                                 std::size_t max_length);

}  // namespace vorlik
