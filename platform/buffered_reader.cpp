#include "platform/buffered_reader.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "platform/file_system.h"

namespace vorlik {

void BufferedReader::Attach(int handle, std::int64_t size) {
  handle_ = handle;
  size_ = size;
  position_ = 0;
  begin_ = end_ = 0;
  at_end_ = false;
}

std::int64_t BufferedReader::SeekSet(std::int64_t offset) {
  begin_ = end_ = 0;
  at_end_ = false;
  const std::int64_t pos = Files().SeekSet(handle_, offset);
  if (pos >= 0) position_ = pos;
  return pos;
}

long BufferedReader::Read(void* destination, std::size_t count) {
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t delivered = 0;
  while (delivered < count) {
    if (begin_ == end_) {
      if (at_end_) break;
      if (buffer_ == nullptr) {
        // The buffer is made at the first read, no larger than what there
        // is to read; without the memory for it the read fails as the
        // system's would, and the caller reports it.
        capacity_ = size_ < static_cast<std::int64_t>(block_size_)
                        ? (size_ > 0 ? static_cast<std::size_t>(size_) : 1)
                        : block_size_;
        buffer_.reset(new (std::nothrow) unsigned char[capacity_]);
        if (buffer_ == nullptr) return -ENOMEM;
      }
      // Nothing past the size is asked for: the bytes that the file gained
      // since are not the run's to read.
      std::size_t ask = capacity_;
      if (size_ - position_ < static_cast<std::int64_t>(ask)) {
        ask = size_ > position_ ? static_cast<std::size_t>(size_ - position_) : 0;
      }
      long n = ask > 0 ? Files().Read(handle_, buffer_.get(), ask) : 0;
      // A request that the system cut short with an error fails as a whole,
      // as the one exact read it stands for would have failed.
      if (n < 0) return n;
      if (n == 0) {
        at_end_ = true;
        break;
      }
      position_ += n;
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
    }
    std::size_t take = end_ - begin_;
    if (take > count - delivered) take = count - delivered;
    std::memcpy(out + delivered, buffer_.get() + begin_, take);
    begin_ += take;
    delivered += take;
  }
  return static_cast<long>(delivered);
}

}  // namespace vorlik
