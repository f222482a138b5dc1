// The bundled sample catalogues: invented programs, publishers and
// directories, written as the two source programs would have written them.
#pragma once

#include <string>

namespace vorlik::fixtures {

// Writes SOFTWARE.DBF and ADDITION.DBF into `directory`; false on a write failure.
bool WriteWarajevoSample(const std::string& directory);

// Writes RAINBOW.CFG and, in its subdirectory RBDATA, the ZX-Rainbow main
// file and five lookup tables into `directory`; false on a write failure.
bool WriteRainbowSample(const std::string& directory);

// Reads and writes a whole file; false on failure.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vorlik::fixtures
