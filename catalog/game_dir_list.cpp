#include "catalog/game_dir_list.h"

#include <algorithm>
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

bool AddGameDir(GameDirList& list, std::string_view text) {
  // The text as an entry takes it; known already when offered before.
  const std::size_t taken = TextLength(text.data(), std::min(text.size(), kMaxGameDirLength));
  const auto* raw = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t offered_slot = HashBytes(raw, taken) % kOfferedSlots;
  for (; list.OfferedSlots[offered_slot] != 0; offered_slot = (offered_slot + 1) % kOfferedSlots) {
    const char* known = list.Offered[list.OfferedSlots[offered_slot] - 1];
    if (known[taken] == '\0' && std::memcmp(known, text.data(), taken) == 0) return true;
  }

  char upper[kMaxGameDirLength + 1];
  for (std::size_t i = 0; i < taken; ++i)
    upper[i] = kEntryBytes.Of[static_cast<unsigned char>(text[i])];
  upper[taken] = '\0';
  // Equal texts with their terminators: an entry longer or shorter differs
  // at the terminator of the shorter one at the latest.
  std::size_t slot =
      HashBytes(reinterpret_cast<const unsigned char*>(upper), taken) % kGameDirSlots;
  for (; list.Slots[slot] != 0; slot = (slot + 1) % kGameDirSlots) {
    if (std::memcmp(list.Entries[list.Slots[slot] - 1], upper, taken + 1) == 0) break;
  }
  if (list.Slots[slot] == 0) {
    if (list.Count == kMaxGameDirs) return false;
    std::memcpy(list.Entries[list.Count], upper, taken + 1);
    ++list.Count;
    list.Slots[slot] = static_cast<std::uint8_t>(list.Count);
  }

  if (list.OfferedCount < kMaxOfferedTexts) {
    std::memcpy(list.Offered[list.OfferedCount], text.data(), taken);
    list.Offered[list.OfferedCount][taken] = '\0';
    ++list.OfferedCount;
    list.OfferedSlots[offered_slot] = static_cast<std::uint16_t>(list.OfferedCount);
  }
  return true;
}

void FailTooManyGameDirs() {
  Fail("Too many different paths found - max is 254\n");
}

}  // namespace vorlik
