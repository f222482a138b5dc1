// The statements of ZX-Rainbow's configuration: section heads that select a
// table and options that give its path and record size.
#pragma once

#include <cstdint>
#include <string_view>

#include "rainbow/config_stream.h"
#include "rainbow/rainbow_table.h"

namespace vorlik {

// Reads every statement of `file` and applies the options of the known
// sections to `tables`; a statement without its "=" or a path too long for
// its table ends the run.
void ReadConfigStatements(ConfigStream& file, RainbowTable (&tables)[kRainbowTableCount]);

// A record size as the configuration writes it: blanks and tabs, an
// optional sign, decimal digits up to the first other character; no digits
// give 0. The low 16 bits of the exact value are kept.
std::int16_t ParseRecordSize(std::string_view text);

}  // namespace vorlik
