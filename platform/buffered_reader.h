// Reads of exact byte counts from a record file, served from large reads.
//
// A converter asks for one record at a time; handing each of those requests
// to the system would cost one system call per record. The reader fetches
// large blocks instead and gives out the same bytes that the small reads
// would have given: a request delivers as many bytes as the file still has
// within the size it is read to, up to the count asked for, and a request
// that meets a system error before it is complete returns that error, even
// when part of it came from bytes read before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorlik {

class BufferedReader {
 public:
  BufferedReader() = default;
  explicit BufferedReader(std::size_t block_size) : block_size_(block_size) {}

  // Reads from `handle`, which stands at the start of its file, no further
  // than `size` bytes from that start (a record source's size at its
  // open); forgets what was buffered.
  void Attach(int handle, std::int64_t size);
  void Detach() { Attach(-1, 0); }
  // Positions the file (through the seam) and forgets what was buffered;
  // returns the new position or -errno.
  std::int64_t SeekSet(std::int64_t offset);
  // Bytes delivered into `destination` (fewer than `count` only at the end
  // of the file), or -errno when the system failed before the request was
  // complete; -ENOMEM when the buffer cannot be had.
  long Read(void* destination, std::size_t count);
  // The next `count` bytes when the buffer already holds them all, or
  // nullptr; nothing is read and nothing is taken. The bytes stay where
  // they are until a read needs a refill.
  const unsigned char* Peek(std::size_t count) const {
    return end_ - begin_ >= count ? buffer_.get() + begin_ : nullptr;
  }
  // Takes the next `count` bytes from the buffer when it holds them all,
  // as Read would give them, and returns where they stand; nullptr, with
  // nothing taken, when a read is needed.
  const unsigned char* Take(std::size_t count) {
    const unsigned char* bytes = Peek(count);
    if (bytes != nullptr) begin_ += count;
    return bytes;
  }

 private:
  std::size_t block_size_ = 64 * 1024;
  int handle_ = -1;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;  // of the file, behind the bytes buffered
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t capacity_ = 0;  // of the buffer, once made
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
};

}  // namespace vorlik
