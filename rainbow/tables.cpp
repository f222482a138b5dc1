#include "rainbow/tables.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/record_source.h"

namespace vorlik {
namespace {

// The text of no entry; not a null view, which cannot be copied from.
constexpr std::string_view kNoText = "";

// Entry numbers are 16 bits: no entry lies beyond the 65535th record.
constexpr std::size_t kMaxEntryNumber = 65535;

void CloseIfOpen(int& handle) {
  if (handle < 0) return;
  Files().Close(handle);
  handle = -1;
}

// Reads the table whole into `held`, at most as far as the last entry that
// an entry number can name. A failure to position the file ends the run as
// the seek of a single lookup would, and so does a lack of memory for the
// bytes; a failed read only stops the reading, and the lookups that reach
// past the bytes read then go to the file.
void HoldTable(const RainbowTable& descriptor, std::size_t record_size, HeldTable& held,
               unsigned char* (*allocate)(std::size_t size)) {
  held.Loaded = true;
  const std::int64_t position = Files().SeekSet(descriptor.Handle, 0);
  if (position < 0) {
    FailFile("Seek additional file", descriptor.Path, static_cast<int>(position));
  }
  std::size_t reach = kMaxEntryNumber * record_size;
  if (static_cast<std::uint64_t>(descriptor.Size) < reach)
    reach = static_cast<std::size_t>(descriptor.Size);
  WholeFileOptions options;
  options.Allocate = allocate;
  const int error = ReadWholeFile(descriptor.Handle, reach, options, held.Held);
  if (error != 0 && held.Held.Bytes == nullptr) {
    FailFile("Read additional file", descriptor.Path, error);
  }
  held.Complete = error == 0;
}

}  // namespace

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

std::string_view TableEntryText(RainbowCatalogue& catalogue, std::size_t table, std::uint16_t entry,
                                std::size_t max_length) {
  if (entry == 0) return kNoText;
  const RainbowTable& descriptor = catalogue.RainbowTables[table];
  const std::size_t record_size = RecordSizeOf(descriptor);
  const std::uint32_t offset = (entry - 1u) * static_cast<std::uint32_t>(record_size);

  // Each table is read once; an entry is then taken from memory, and the
  // answer is the one that positioning the file and reading the entry gives.
  HeldTable& held = catalogue.HeldTables[table];
  if (!held.Loaded) HoldTable(descriptor, record_size, held, catalogue.AllocateHeldBytes);
  const unsigned char* record = HeldEntryBytes(catalogue, table, entry);
  if (record == nullptr) {
    // Past the end of the table, or beyond the bytes that a failed read
    // left held: the entry is read from the file. An entry that begins
    // before the end and runs past it is read too, since that read can fail
    // where the table is damaged; it never gives a text, as the bytes past
    // the size at the open are not the run's.
    const auto size = static_cast<std::uint64_t>(descriptor.Size);
    if (held.Complete || offset >= size) return kNoText;
    const std::int64_t position = Files().SeekSet(descriptor.Handle, offset);
    if (position < 0) {
      FailFile("Seek additional file", descriptor.Path, static_cast<int>(position));
    }
    const long n = Files().Read(descriptor.Handle, catalogue.TableRecord, record_size);
    if (n < 0) FailFile("Read additional file", descriptor.Path, static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size || offset + record_size > size) return kNoText;
    record = catalogue.TableRecord;
  }
  return TableRecordText(record, record_size, max_length);
}

void ReadDirectoriesTable(RainbowCatalogue& catalogue, GameDirList& game_dirs) {
  const RainbowTable& descriptor = catalogue.RainbowTables[kDirectoriesTable];
  const std::size_t record_size = RecordSizeOf(descriptor);

  std::int64_t size = 0;
  const int handle = OpenTableFile(descriptor.Path, size);
  if (handle < 0) FailSystem("Open paths table", handle);
  catalogue.DirectoriesHandle = handle;
  catalogue.DirectoriesReader.Attach(handle, size);
  for (;;) {
    const long n = catalogue.DirectoriesReader.Read(catalogue.TableRecord, record_size);
    if (n < 0) FailSystem("Read paths table", static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size) break;
    if (!AddGameDir(game_dirs,
                    TableRecordText(catalogue.TableRecord, record_size, kMaxGameDirLength)))
      FailTooManyGameDirs();
  }
  catalogue.DirectoriesReader.Detach();
  catalogue.DirectoriesHandle = -1;
  Files().Close(handle);
}

}  // namespace vorlik
