/*
 * The first key that is not blank reads the whole addition table into the shared DbfcatState and
 * indexes it; later lookups use that copy, and each match overwrites the record before it.
 */
#include "warajevo/addition_lookup.h"

#include <cstring>

#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "warajevo/dbfcat_state.h"

namespace vorlik {
namespace {

// The records begin after the header of a one-field dBASE table.
constexpr std::int64_t kFirstRecordOffset = 66;

void LoadAdditionTable(DbfcatState& state) {
  std::int64_t pos = Files().SeekSet(state.Addition, kFirstRecordOffset);
  if (pos < 0) FailSystem("Seek addition file", static_cast<int>(pos));
  std::vector<unsigned char>& table = state.AdditionTable;
  table.clear();
  constexpr std::size_t kChunk = 1 << 20;
  for (;;) {
    const std::size_t old_size = table.size();
    table.resize(old_size + kChunk);
    long n = Files().Read(state.Addition, table.data() + old_size, kChunk);
    if (n < 0) FailSystem("Read addition file", static_cast<int>(n));
    // Cuts off what the read did not fill, so the next chunk joins on without a gap.
    table.resize(old_size + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  // The index keeps a pointer into the vector, so this must follow the last resize, which can move
  // the bytes.
  state.AdditionLookup.Assign(table.data(), table.size());
  state.AdditionLoaded = true;
}

}  // namespace

bool LookupAddition(char kind, std::string_view key) {
  // "AB  " is looked up as "AB", which also matches a code "ABC".
  std::size_t significant = key.size();
  while (significant > 0 && key[significant - 1] == ' ') --significant;
  if (significant == 0) return false;

  DbfcatState& state = Dbfcat();
  if (!state.AdditionLoaded) LoadAdditionTable(state);
  std::int64_t found = state.AdditionLookup.Find(kind, key);
  // A miss leaves the previous record in CurrentAddition.
  if (found == AdditionIndex::kNotFound) return false;
  std::memcpy(state.CurrentAddition, state.AdditionLookup.Record(static_cast<std::size_t>(found)),
              kAdditionRecordSize);
  state.CurrentAddition[kAdditionRecordSize] = '\0';
  return true;
}

}  // namespace vorlik
