// The console texts that both converters print for their records.
#pragma once

#include <string>

namespace vorlik::testing {

// The progress lines of records 1 to `count`.
std::string Progress(unsigned count);
// The final line with the number of records processed.
std::string Final(unsigned count);

}  // namespace vorlik::testing
