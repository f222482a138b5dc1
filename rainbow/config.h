// ZX-Rainbow's configuration: RAINBOW.CFG, else SPECPIC.CFG, in the current
// directory, read as a stream of tokens in fixed memory; its statements fill
// the descriptors of the six tables, which are then checked, listed on
// standard output and opened.
//
// The file is a DOS text stream: a carriage return right before a line feed
// is dropped, and a byte 0x1A (Ctrl-Z) ends the file, whatever follows it.
// A token is a run of characters up to white space or the end of the file;
// double quotes open stretches in which white space, "#" and "=" are taken
// as they stand; stretches that touch form one token. A "#" where a token
// could begin starts a comment that runs to the end of its line. A section
// head "[name]" selects a table; an option is a token, "=" and a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rainbow/tables.h"

namespace vorlik {

// The configuration file handed out one character at a time through a
// buffer of fixed size, however long the file is. A failed read is taken
// as the end of the file.
class ConfigStream {
 public:
  static constexpr int kEnd = -1;

  explicit ConfigStream(int handle) : handle_(handle) {}

  // The next character as an unsigned byte value, or kEnd at the end of the
  // file, which also sets the end-of-file state.
  int Get();
  // True once a read has met the end of the file.
  bool AtEnd() const { return at_end_; }

 private:
  // True when at least `count` bytes are buffered, after reading more if
  // the file has more.
  bool Have(std::size_t count);

  int handle_;
  unsigned char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool file_ended_ = false;
  bool at_end_ = false;
};

// Room of a token buffer, the terminator included.
inline constexpr std::size_t kConfigTokenCapacity = 128;

// Reads the next token into `buffer` and returns its length. At the end of
// the file before a token the buffer is empty and the result 0; the stream's
// end-of-file state tells that apart from a token of two quotes alone. An
// unclosed quote and a token too long for the buffer end the run.
std::size_t ReadConfigToken(ConfigStream& file, char (&buffer)[kConfigTokenCapacity]);

// True when the next character after white space and comments is "="; that
// character is consumed either way.
bool ReadConfigEquals(ConfigStream& file);

// Reads every statement of `file` and applies the options of the known
// sections to `tables`; a statement without its "=" or a path too long for
// its table ends the run.
void ReadConfigStatements(ConfigStream& file, RainbowTable (&tables)[kRainbowTableCount]);

// A record size as the configuration writes it: blanks and tabs, an
// optional sign, decimal digits up to the first other character; no digits
// give 0. The low 16 bits of the exact value are kept.
std::int16_t ParseRecordSize(std::string_view text);

// Reads the configuration into `catalogue`'s descriptors, checks that every
// table is fully described, lists the six tables on standard output and
// opens them read-only. Returns only when all six are open; every failure
// ends the run.
void ReadRainbowConfig(RainbowCatalogue& catalogue);

}  // namespace vorlik
