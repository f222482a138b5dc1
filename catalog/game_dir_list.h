// The distinct game directories of a run, in the order they were first met.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlik {

inline constexpr std::size_t kMaxGameDirs = 254;
inline constexpr std::size_t kMaxGameDirLength = 67;

struct GameDirList {
  std::size_t Count = 0;
  char Entries[kMaxGameDirs][kMaxGameDirLength + 1] = {};
};

// Adds the upper-cased `text` (at most 67 characters are taken) unless an
// equal entry is there already; a 255th distinct directory ends the run.
void AddGameDir(GameDirList& list, std::string_view text);

}  // namespace vorlik
