/*
 * Closes the directories and table handles that are not negative and resets them to -1, so that a
 * repeated call skips them.
 */
#include "rainbow/close_all.h"

#include "catalog/catalogue_output.h"
#include "platform/file_system.h"
#include "rainbow/prismcat_state.h"

namespace vorlik {

void CloseAllPrismcat() {
  PrismcatState& state = Prismcat();
  CloseCatalogueFile();
  if (state.DirectoriesHandle >= 0) {
    Files().Close(state.DirectoriesHandle);
    state.DirectoriesHandle = -1;
    state.DirectoriesReader.Detach();
  }
  for (RainbowTable& table : state.RainbowTables) {
    if (table.Handle < 0) continue;
    Files().Close(table.Handle);
    table.Handle = -1;
  }
  // Detached even when no table was open.
  state.MainReader.Detach();
}

}  // namespace vorlik
