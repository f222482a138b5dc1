#include "catalog/game_dir_list.h"

#include <cstring>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/program_exit.h"

namespace vorlik {

void AddGameDir(GameDirList& list, std::string_view text) {
  char upper[kMaxGameDirLength + 1];
  SetText(upper, kMaxGameDirLength, text, kMaxGameDirLength);
  for (char* c = upper; *c != '\0'; ++c) *c = AsciiUpper(*c);

  for (std::size_t i = 0; i < list.Count; ++i) {
    if (std::strcmp(list.Entries[i], upper) == 0) return;
  }
  if (list.Count == kMaxGameDirs) Fail("Too many different paths found - max is 254\n");
  std::memcpy(list.Entries[list.Count], upper, sizeof upper);
  ++list.Count;
}

}  // namespace vorlik
