#include "platform/whole_file.h"

#include <cerrno>

#include "platform/file_system.h"

namespace vorlik {
namespace {

// Room grows to at least this, then doubles, so that a file whose size was
// not known takes few reads and few moves.
constexpr std::size_t kFirstGrowth = std::size_t{1} << 20;

// Makes the room `capacity` bytes; false when the memory cannot be had.
bool Resize(WholeFileBytes& held, std::size_t capacity, const WholeFileOptions& options) {
  void* bytes = options.Reallocate(held.Bytes.get(), capacity);
  if (bytes == nullptr) return false;
  static_cast<void>(held.Bytes.release());
  held.Bytes.reset(static_cast<unsigned char*>(bytes));
  return true;
}

}  // namespace

int ReadWholeFile(int handle, std::uint64_t first_room, const WholeFileOptions& options,
                  WholeFileBytes& held) {
  held.Bytes.reset();
  held.Size = 0;
  const std::size_t limit = options.Limit;
  std::size_t capacity = 0;
  while (held.Size < limit) {
    if (held.Size == capacity) {
      std::size_t grown = capacity == 0
                              ? (first_room < limit ? static_cast<std::size_t>(first_room) : limit)
                          : capacity < kFirstGrowth ? kFirstGrowth
                                                    : 2 * capacity;
      if (grown == 0) grown = 1;
      if (grown > limit) grown = limit;
      if (!Resize(held, grown, options)) return -ENOMEM;
      capacity = grown;
    }
    const long n = Files().Read(handle, held.Bytes.get() + held.Size, capacity - held.Size);
    if (n < 0) return static_cast<int>(n);
    if (n == 0) break;
    held.Size += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace vorlik
