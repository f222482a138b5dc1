#include "catalog/game_dir_list.h"

#include <cstdint>
#include <cstring>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/byte_hash.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

std::size_t SlotOf(const char* text) {
  return HashBytes(text) % kGameDirSlots;
}

}  // namespace

void AddGameDir(GameDirList& list, std::string_view text) {
  char upper[kMaxGameDirLength + 1];
  SetColumn(upper, text);
  for (char* c = upper; *c != '\0'; ++c) *c = AsciiUpper(BlankLineBreak(*c));

  std::size_t slot = SlotOf(upper);
  for (; list.Slots[slot] != 0; slot = (slot + 1) % kGameDirSlots) {
    if (std::strcmp(list.Entries[list.Slots[slot] - 1], upper) == 0) return;
  }
  if (list.Count == kMaxGameDirs) Fail("Too many different paths found - max is 254\n");
  std::memcpy(list.Entries[list.Count], upper, sizeof upper);
  ++list.Count;
  list.Slots[slot] = static_cast<std::uint8_t>(list.Count);
}

}  // namespace vorlik
