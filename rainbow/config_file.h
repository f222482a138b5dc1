// Finding and reading ZX-Rainbow's configuration file.
#pragma once

#include <string>

namespace vorlik {

// The bytes of RAINBOW.CFG, else of SPECPIC.CFG, in the current directory
// (matched regardless of case), read whole; when neither opens, the run ends
// with the system's text for the second attempt.
std::string ReadConfigFile();

}  // namespace vorlik
