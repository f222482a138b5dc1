#include "rainbow/lookup_tables.h"

#include <string>
#include <vector>

#include "catalog/catalogue_output.h"
#include "catalog/game_dir_list.h"
#include "catalog/text_column.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "rainbow/prismcat_state.h"
#include "rainbow/table_file.h"
#include "rainbow/table_record.h"

namespace vorlik {
namespace {

[[noreturn]] void FailTable(const char* action, const RainbowTable& table, int error) {
  Fail(std::string(action) + " " + table.Path + ": " + ErrorText(error) + "\n");
}

// Entry numbers are 16 bits: no entry lies beyond the 65535th record.
constexpr std::size_t kMaxEntryNumber = 65535;

// Reads the table whole into `held`, at most as far as the last entry that
// an entry number can name. A failure to position the file ends the run as
// the seek of a single lookup would; a failed read only stops the reading,
// and the lookups that reach past the bytes read then go to the file.
void HoldTable(const RainbowTable& descriptor, std::size_t record_size, HeldTable& held) {
  held.Loaded = true;
  const std::int64_t position = Files().SeekSet(descriptor.Handle, 0);
  if (position < 0) FailTable("Seek additional file", descriptor, static_cast<int>(position));
  const std::size_t reach = kMaxEntryNumber * record_size;
  std::vector<unsigned char>& bytes = held.Bytes;
  while (bytes.size() < reach) {
    // Reads of 64 KiB first, then as large as what was read so far.
    const std::size_t old_size = bytes.size();
    std::size_t want = old_size < 64 * 1024 ? 64 * 1024 : old_size;
    if (want > reach - old_size) want = reach - old_size;
    bytes.resize(old_size + want);
    const long n = Files().Read(descriptor.Handle, bytes.data() + old_size, want);
    bytes.resize(old_size + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n < 0) return;
    if (n == 0) break;
  }
  held.Complete = true;
}

}  // namespace

void FetchTableText(std::size_t table, std::uint16_t entry, char* target, std::size_t max_length) {
  target[0] = '\0';
  if (entry == 0) return;
  PrismcatState& state = Prismcat();
  const RainbowTable& descriptor = state.RainbowTables[table];
  const std::size_t record_size = static_cast<std::uint16_t>(descriptor.RecordSize);
  const std::uint32_t offset = (entry - 1u) * static_cast<std::uint32_t>(record_size);

  // Each table is read once; an entry is then taken from memory, and the
  // answer is the one that positioning the file and reading the entry gives.
  HeldTable& held = state.HeldTables[table];
  if (!held.Loaded) HoldTable(descriptor, record_size, held);
  const unsigned char* record = nullptr;
  if (offset + record_size <= held.Bytes.size()) {
    record = held.Bytes.data() + offset;
  } else if (held.Complete) {
    return;  // past the end of the table
  } else {
    const std::int64_t position = Files().SeekSet(descriptor.Handle, offset);
    if (position < 0) FailTable("Seek additional file", descriptor, static_cast<int>(position));
    const long n = Files().Read(descriptor.Handle, state.TableRecord, record_size);
    if (n < 0) FailTable("Read additional file", descriptor, static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size) return;
    record = state.TableRecord;
  }
  SetText(target, max_length, TableRecordText(record, record_size, max_length), max_length);
}

void ReadDirectoriesTable() {
  PrismcatState& state = Prismcat();
  const RainbowTable& descriptor = state.RainbowTables[kDirectoriesTable];
  const std::size_t record_size = static_cast<std::uint16_t>(descriptor.RecordSize);

  const int handle = OpenTableFile(descriptor.Path);
  if (handle < 0) FailSystem("Open paths table", handle);
  state.DirectoriesHandle = handle;
  state.DirectoriesReader.Attach(handle);
  for (;;) {
    const long n = state.DirectoriesReader.Read(state.TableRecord, record_size);
    if (n < 0) FailSystem("Read paths table", static_cast<int>(n));
    if (static_cast<std::size_t>(n) != record_size) break;
    AddGameDir(TableRecordText(state.TableRecord, record_size, kMaxGameDirLength));
  }
  state.DirectoriesReader.Detach();
  state.DirectoriesHandle = -1;
  Files().Close(handle);
}

}  // namespace vorlik
