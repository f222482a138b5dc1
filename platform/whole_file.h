// A file's bytes read whole into one allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vorlik {

// Reads `count` bytes from the handle's position into `buffer`, through
// the file seam, fewer where the file ends first, however the system cuts
// its reads; `delivered` counts the bytes stored, those before a failed
// read too. 0, or -errno when a read fails.
int ReadUpTo(int handle, void* buffer, std::size_t count, std::size_t& delivered);

struct WholeFileBytes {
  std::unique_ptr<unsigned char[]> Bytes;
  std::size_t Size = 0;
};

// Room for `size` bytes, to be freed with delete[]; nullptr when the
// memory cannot be had.
unsigned char* AllocateFileBytes(std::size_t size);

struct WholeFileOptions {
  // The most bytes that may be asked for.
  std::uint64_t Limit = SIZE_MAX - 1;
  // Where the memory comes from, as AllocateFileBytes gives it.
  unsigned char* (*Allocate)(std::size_t size) = AllocateFileBytes;
};

// Reads `size` bytes from where `handle` stands, through the file seam,
// into `held` (whose earlier bytes are dropped), fewer where the file ends
// first. A size past `options.Limit` is refused before anything is read.
// Returns 0, or -errno: -EFBIG for a size past the limit, -ENOMEM when the
// memory cannot be had (`held` then has no bytes), the failed read's error
// otherwise (`held` then keeps the bytes read before it).
int ReadWholeFile(int handle, std::uint64_t size, const WholeFileOptions& options,
                  WholeFileBytes& held);

}  // namespace vorlik
