// The ZX-Rainbow configuration as a DOS text stream read from memory.
//
// The file is read whole and handed out one character at a time, as a DOS
// text stream would: a carriage return right before a line feed is dropped,
// and a byte 0x1A (Ctrl-Z) ends the file, whatever follows it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlik {

class ConfigStream {
 public:
  static constexpr int kEnd = -1;

  explicit ConfigStream(std::string_view bytes) : bytes_(bytes) {}

  // The next character as an unsigned byte value, or kEnd at the end of the
  // file, which also sets the end-of-file state.
  int Get();
  // True once a read has met the end of the file.
  bool AtEnd() const { return at_end_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

}  // namespace vorlik
