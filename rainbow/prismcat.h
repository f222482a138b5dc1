// PRISMCAT: the ZX-Rainbow catalogue that the configuration in the current
// directory describes, into RAINBASE.DAT and PATHS.INI.
#pragma once

namespace vorlik {

// One whole run from the banner to the final count; ends the program
// through EndProgram (exit code 0) or a failure (exit code 1).
[[noreturn]] void RunPrismcat();

}  // namespace vorlik
