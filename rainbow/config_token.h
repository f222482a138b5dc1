// The tokenizer of the ZX-Rainbow configuration.
//
// A token is a run of characters up to white space or the end of the file;
// double quotes open stretches in which white space, "#" and "=" are taken
// as they stand; stretches that touch form one token. A "#" where a token
// could begin starts a comment that runs to the end of its line.
#pragma once

#include <cstddef>

#include "rainbow/config_stream.h"

namespace vorlik {

// Room of a token buffer, the terminator included.
inline constexpr std::size_t kConfigTokenCapacity = 128;

// With `expectEquals` clear: reads the next token into `buffer` (room for
// kConfigTokenCapacity characters) and returns its length. With it set:
// stores nothing and returns 1 when the next character after white space
// and comments is "=", else 0; that character is consumed either way. At
// the end of the file before a token the buffer is empty and the result 0.
// An unclosed quote and a token too long for the buffer end the run.
int ReadConfigToken(ConfigStream& file, char* buffer, bool expectEquals);

}  // namespace vorlik
