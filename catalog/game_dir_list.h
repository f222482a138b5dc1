// The distinct game directories of a run, in the order they were first met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlik {

inline constexpr std::size_t kMaxGameDirs = 254;
inline constexpr std::size_t kMaxGameDirLength = 67;

// Slots of the hash index over the entries: twice as many as entries, so
// that a directory met again is found in a probe or two.
inline constexpr std::size_t kGameDirSlots = 512;

// Texts as they were offered, remembered so that a text offered again is
// known by its own bytes, before its entry is made (upper-cased and
// blanked byte by byte): a collection names far more programs than
// directories, and most texts come again. Any number of spellings may
// stand for one entry; once the room is used up, the texts that are not
// remembered go the longer way, to the same result.
inline constexpr std::size_t kMaxOfferedTexts = 512;
inline constexpr std::size_t kOfferedSlots = 1024;

struct GameDirList {
  std::size_t Count = 0;
  char Entries[kMaxGameDirs][kMaxGameDirLength + 1] = {};
  // For each slot, the entry's number plus one (0: empty), placed by the
  // hash of the entry's text; kept by AddGameDir.
  std::uint8_t Slots[kGameDirSlots] = {};
  // Offered texts whose entries are in the list, as taken (at most 67
  // bytes, up to a NUL), each with its terminator; the slots as above.
  std::size_t OfferedCount = 0;
  char Offered[kMaxOfferedTexts][kMaxGameDirLength + 1] = {};
  std::uint16_t OfferedSlots[kOfferedSlots] = {};
};

// Adds the upper-cased `text` (at most 67 characters are taken), its CR, LF
// and 0x1A bytes blanked, unless an equal entry is there already. False,
// with the list unchanged, for a 255th distinct directory: the caller ends
// the run with FailTooManyGameDirs where its messages belong.
bool AddGameDir(GameDirList& list, std::string_view text);
// Ends the run: a 255th distinct directory was offered.
[[noreturn]] void FailTooManyGameDirs();

}  // namespace vorlik
