// A file read whole into one allocation, from where it stands to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace vorlik {

struct WholeFileBytes {
  struct Free {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<unsigned char, Free> Bytes;
  std::size_t Size = 0;
};

struct WholeFileOptions {
  // The most bytes held: the reading stops there as at the end of the file.
  std::size_t Limit = 0;
  // Grows or makes the allocation as std::realloc does; nullptr when the
  // memory cannot be had.
  void* (*Reallocate)(void* bytes, std::size_t size) = std::realloc;
};

// Reads `handle` through the file seam from its current position until the
// end of the file or until `options.Limit` bytes are held, into `held`
// (whose earlier bytes are dropped). The room is `first_room` bytes at first
// (for a file said to hold N more bytes, N + 1 lets the read that meets its
// end need no second allocation) and grows when the file delivers more, as a
// pipe or a device whose size says 0 may. Returns 0, or -errno of the failed
// read (-ENOMEM when the memory cannot be had); after a failure `held` keeps
// the bytes read before it.
int ReadWholeFile(int handle, std::uint64_t first_room, const WholeFileOptions& options,
                  WholeFileBytes& held);

}  // namespace vorlik
