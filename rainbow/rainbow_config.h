// Reading ZX-Rainbow's configuration and opening its six files.
#pragma once

namespace vorlik {

// Reads RAINBOW.CFG (else SPECPIC.CFG), checks that every table is fully
// described, lists the six tables on standard output and opens them
// read-only into Prismcat().RainbowTables. Returns only when all six are
// open; every failure ends the run.
void ReadRainbowConfig();

}  // namespace vorlik
