/*
 * Hands out the bytes as DOS text; once the end is met, at_end_ stays set and every later call
 * returns kEnd again.
 */
#include "rainbow/config_stream.h"

namespace vorlik {
namespace {

constexpr char kDosEndOfFile = 0x1A;

}  // namespace

int ConfigStream::Get() {
  if (!at_end_ && position_ < bytes_.size() && bytes_[position_] == '\r' &&
      position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '\n') {
    ++position_;
  }
  if (at_end_ || position_ == bytes_.size() || bytes_[position_] == kDosEndOfFile) {
    at_end_ = true;
    return kEnd;
  }
  // The unsigned cast gives byte 0xFF as 255, so it cannot be mistaken for kEnd (-1).
  return static_cast<unsigned char>(bytes_[position_++]);
}

}  // namespace vorlik
