/*
 * Fills a buffer from an open handle by repeated reads, and uses that loop to load a file of a
 * stated size into one allocation.
 */
#include "platform/whole_file.h"

#include <cerrno>
#include <new>

#include "platform/file_system.h"

namespace vorlik {

int ReadUpTo(int handle, void* buffer, std::size_t count, std::size_t& delivered) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  delivered = 0;
  while (delivered < count) {
    // With 10 bytes wanted and 4 delivered, the next read asks for 6 at offset 4.
    const long n = Files().Read(handle, bytes + delivered, count - delivered);
    if (n < 0) return static_cast<int>(n);
    if (n == 0) break;
    delivered += static_cast<std::size_t>(n);
  }
  return 0;
}

unsigned char* AllocateFileBytes(std::size_t size) {
  return new (std::nothrow) unsigned char[size];
}

int ReadWholeFile(int handle, std::uint64_t size, const WholeFileOptions& options,
                  WholeFileBytes& held) {
  held.Bytes.reset();
  held.Size = 0;
  if (size > options.Limit) return -EFBIG;
  // Under the default limit, neither this cast nor the + 1 below can wrap.
  const auto wanted = static_cast<std::size_t>(size);
  // A byte more than the file's, so that an empty file has an allocation too.
  held.Bytes.reset(options.Allocate(wanted + 1));
  if (held.Bytes == nullptr) return -ENOMEM;
  return ReadUpTo(handle, held.Bytes.get(), wanted, held.Size);
}

}  // namespace vorlik
