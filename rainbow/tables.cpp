#include "rainbow/tables.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/record_source.h"

namespace vorlik {
namespace {

// The text of no entry; not a null view, which cannot be copied from.
constexpr std::string_view kNoText = "";

constexpr std::size_t kTextLengthOffset = 2;
constexpr std::size_t kTextOffset = 3;

// Entry numbers are 16 bits: no entry lies beyond the 65535th record.
constexpr std::size_t kMaxEntryNumber = 65535;
// Room for a table is made 64 KiB at first, then doubled each time it is
// full, so that a small table takes little memory and a large one few reads.
constexpr std::size_t kFirstHoldSize = 64 * 1024;

void CloseIfOpen(int& handle) {
  if (handle < 0) return;
  Files().Close(handle);
  handle = -1;
}

// Makes room for `size` bytes in `held`, keeping the bytes already there;
// false when the memory cannot be had.
bool GrowHeldTable(HeldTable& held, std::size_t size, TableBytesAllocator allocate) {
  std::unique_ptr<unsigned char[]> bytes(allocate(size));
  if (bytes == nullptr) return false;
  if (held.Size != 0) std::memcpy(bytes.get(), held.Bytes.get(), held.Size);
  held.Bytes = std::move(bytes);
  held.Capacity = size;
  return true;
}

// Reads the table whole into `held`, at most as far as the last entry that
// an entry number can name. A failure to position the file ends the run as
// the seek of a single lookup would, and so does a lack of memory for the
// bytes; a failed read only stops the reading, and the lookups that reach
// past the bytes read then go to the file.
void HoldTable(const RainbowTable& descriptor, std::size_t record_size, HeldTable& held,
               TableBytesAllocator allocate) {
  held.Loaded = true;
  const std::int64_t position = Files().SeekSet(descriptor.Handle, 0);
  if (position < 0) {
    FailFile("Seek additional file", descriptor.Path, static_cast<int>(position));
  }
  std::size_t reach = kMaxEntryNumber * record_size;
  if (static_cast<std::uint64_t>(descriptor.Size) < reach)
    reach = static_cast<std::size_t>(descriptor.Size);
  while (held.Size < reach) {
    if (held.Size == held.Capacity) {
      std::size_t more = held.Capacity < kFirstHoldSize ? kFirstHoldSize : held.Capacity;
      if (more > reach - held.Capacity) more = reach - held.Capacity;
      if (!GrowHeldTable(held, held.Capacity + more, allocate)) {
        FailFile("Read additional file", descriptor.Path, -ENOMEM);
      }
    }
    const long n =
        Files().Read(descriptor.Handle, held.Bytes.get() + held.Size, held.Capacity - held.Size);
    if (n < 0) return;
    if (n == 0) break;
    held.Size += static_cast<std::size_t>(n);
  }
  held.Complete = true;
}

}  // namespace

unsigned char* AllocateTableBytes(std::size_t size) {
  return new (std::nothrow) unsigned char[size];
}

int OpenTableFile(const char* path, std::int64_t& size) {
  return OpenRecordSourcePath(path, size);
}

void CloseTableFiles(RainbowCatalogue& catalogue) {
  CloseIfOpen(catalogue.ConfigHandle);
  if (catalogue.DirectoriesHandle >= 0) {
    CloseIfOpen(catalogue.DirectoriesHandle);
    catalogue.DirectoriesReader.Detach();
  }
  for (RainbowTable& table : catalogue.RainbowTables) CloseIfOpen(table.Handle);
}

std::string_view TableRecordText(const unsigned char* record, std::size_t record_size,
                                 std::size_t max_length) {
  std::size_t length = record[kTextLengthOffset];
  if (length > max_length) length = max_length;
  if (length > record_size - kTextOffset) length = record_size - kTextOffset;
  return std::string_view(reinterpret_cast<const char*>(record + kTextOffset), length);
}

std::string_view TableEntryText(RainbowCatalogue& catalogue, std::size_t table, std::uint16_t entry,
                                std::size_t max_length) {
  if (entry == 0) return kNoText;
  const RainbowTable& descriptor = catalogue.RainbowTables[table];
  const std::size_t record_size = static_cast<std::uint16_t>(descriptor.RecordSize);
  const std::uint32_t offset = (entry - 1u) * static_cast<std::uint32_t>(record_size);

  // Each table is read once; an entry is then taken from memory, and the
  // answer is the one that positioning the file and reading the entry gives.
  HeldTable& held = catalogue.HeldTables[table];
  if (!held.Loaded) HoldTable(descriptor, record_size, held, catalogue.AllocateHeldBytes);
  const unsigned char* record = nullptr;
  if (offset + record_size <= held.Size) {
    record = held.Bytes.get() + offset;
  } else if (held.Complete || offset + record_size > static_cast<std::uint64_t>(descriptor.Size)) {
    return kNoText;  // past the end of the table
  } else {
    const std::int64_t position = Files().SeekSet(descriptor.Handle, offset);
    if (position < 0) {
      FailFile("Seek additional file", descriptor.Path, static_cast<int>(position));
    }
    const long n = Files().Read(descriptor.Handle, catalogue.TableRecord, record_size);
    if (n < 0) FailFile("Read additional file", descriptor.Path, static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size) return kNoText;
    record = catalogue.TableRecord;
  }
  return TableRecordText(record, record_size, max_length);
}

void ReadDirectoriesTable(RainbowCatalogue& catalogue, GameDirList& game_dirs) {
  const RainbowTable& descriptor = catalogue.RainbowTables[kDirectoriesTable];
  const std::size_t record_size = static_cast<std::uint16_t>(descriptor.RecordSize);

  std::int64_t size = 0;
  const int handle = OpenTableFile(descriptor.Path, size);
  if (handle < 0) FailSystem("Open paths table", handle);
  catalogue.DirectoriesHandle = handle;
  catalogue.DirectoriesReader.Attach(handle, size);
  for (;;) {
    const long n = catalogue.DirectoriesReader.Read(catalogue.TableRecord, record_size);
    if (n < 0) FailSystem("Read paths table", static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size) break;
    AddGameDir(game_dirs, TableRecordText(catalogue.TableRecord, record_size, kMaxGameDirLength));
  }
  catalogue.DirectoriesReader.Detach();
  catalogue.DirectoriesHandle = -1;
  Files().Close(handle);
}

}  // namespace vorlik
