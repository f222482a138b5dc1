/*
 * Keeps the single run state that callers share by reference.
 */
#include "warajevo/dbfcat_state.h"

#include "catalog/catalogue_output.h"
#include "platform/console.h"

namespace vorlik {
namespace {

DbfcatState g_dbfcat;

}  // namespace

DbfcatState& Dbfcat() {
  return g_dbfcat;
}

void ResetDbfcatState() {
  // Assigns in place, so references already handed out stay valid.
  g_dbfcat = DbfcatState{};
  ResetCatalogue();
  ResetConsole();
}

}  // namespace vorlik
