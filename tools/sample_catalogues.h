// The bundled sample catalogues: invented programs, publishers and
// directories, written as the two source programs would have written them.
#pragma once

#include <string>

namespace vorlik::fixtures {

// Who saved the Warajevo sample's tables last: the Warajevo program, or a
// standard dBASE III program in which a collector opened the catalogue,
// added a field to each table and saved it again (each header then ends in
// one byte, and every record is longer). Both convert to the same lines.
enum class WarajevoSavedBy { kWarajevo, kDbaseProgram };

// Writes SOFTWARE.DBF and ADDITION.DBF into `directory`, as the Warajevo
// program saves them unless told otherwise; false on a write failure.
bool WriteWarajevoSample(const std::string& directory, WarajevoSavedBy saved_by);
bool WriteWarajevoSample(const std::string& directory);

// Writes RAINBOW.CFG and, in its subdirectory RBDATA, the ZX-Rainbow main
// file and five lookup tables into `directory`; false on a write failure.
bool WriteRainbowSample(const std::string& directory);

// Reads and writes a whole file; false on failure.
bool ReadFileBytes(const std::string& path, std::string& bytes);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vorlik::fixtures
