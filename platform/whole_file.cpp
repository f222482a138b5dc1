#include "platform/whole_file.h"

#include <cerrno>
#include <new>

#include "platform/file_system.h"

namespace vorlik {

unsigned char* AllocateFileBytes(std::size_t size) {
  return new (std::nothrow) unsigned char[size];
}

int ReadWholeFile(int handle, std::uint64_t size, const WholeFileOptions& options,
                  WholeFileBytes& held) {
  held.Bytes.reset();
  held.Size = 0;
  if (size > options.Limit) return -EFBIG;
  const auto wanted = static_cast<std::size_t>(size);
  // A byte more than the file's, so that an empty file has an allocation too.
  held.Bytes.reset(options.Allocate(wanted + 1));
  if (held.Bytes == nullptr) return -ENOMEM;
  while (held.Size < wanted) {
    const long n = Files().Read(handle, held.Bytes.get() + held.Size, wanted - held.Size);
    if (n < 0) return static_cast<int>(n);
    if (n == 0) break;
    held.Size += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace vorlik
