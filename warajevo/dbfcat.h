// DBFCAT: the Warajevo catalogue in the current directory into WARABASE.DAT
// and PATHS.INI.
#pragma once

namespace vorlik {

// One whole run from the banner to the final count; ends the program
// through EndProgram (exit code 0) or a failure (exit code 1).
[[noreturn]] void RunDbfcat();

}  // namespace vorlik
