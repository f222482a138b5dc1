#include "catalog/game_dir_list.h"

#include <cstdint>
#include <cstring>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/byte_hash.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

// Each byte as an entry holds it: capitals, CR, LF and 0x1A blanked; one
// load a byte.
constexpr struct EntryBytes {
  char Of[256];
  constexpr EntryBytes() : Of() {
    for (int c = 0; c < 256; ++c)
      Of[c] = AsciiUpper(BlankLineBreak(static_cast<char>(static_cast<unsigned char>(c))));
  }
} kEntryBytes;

}  // namespace

void AddGameDir(GameDirList& list, std::string_view text) {
  char upper[kMaxGameDirLength + 1];
  SetColumn(upper, text);
  std::size_t length = 0;
  for (; upper[length] != '\0'; ++length)
    upper[length] = kEntryBytes.Of[static_cast<unsigned char>(upper[length])];

  // Equal texts with their terminators: an entry longer or shorter differs
  // at the terminator of the shorter one at the latest.
  std::size_t slot =
      HashBytes(reinterpret_cast<const unsigned char*>(upper), length) % kGameDirSlots;
  for (; list.Slots[slot] != 0; slot = (slot + 1) % kGameDirSlots) {
    if (std::memcmp(list.Entries[list.Slots[slot] - 1], upper, length + 1) == 0) return;
  }
  if (list.Count == kMaxGameDirs) Fail("Too many different paths found - max is 254\n");
  std::memcpy(list.Entries[list.Count], upper, sizeof upper);
  ++list.Count;
  list.Slots[slot] = static_cast<std::uint8_t>(list.Count);
}

}  // namespace vorlik
