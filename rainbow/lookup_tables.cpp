#include "rainbow/lookup_tables.h"

#include <string>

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

}  // namespace

void FetchTableText(std::size_t table, std::uint16_t entry, char* target, std::size_t max_length) {
  target[0] = '\0';
  if (entry == 0) return;
  PrismcatState& state = Prismcat();
  const RainbowTable& descriptor = state.RainbowTables[table];
  const std::size_t record_size = static_cast<std::uint16_t>(descriptor.RecordSize);

  const std::uint32_t offset = (entry - 1u) * static_cast<std::uint32_t>(record_size);
  const std::int64_t position = Files().SeekSet(descriptor.Handle, offset);
  if (position < 0) FailTable("Seek additional file", descriptor, static_cast<int>(position));
  const long n = Files().Read(descriptor.Handle, state.TableRecord, record_size);
  if (n < 0) FailTable("Read additional file", descriptor, static_cast<int>(n));
  if (static_cast<std::size_t>(n) != record_size) return;
  SetText(target, max_length, TableRecordText(state.TableRecord, record_size, max_length),
          max_length);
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
