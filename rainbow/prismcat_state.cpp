/*
 * Owns the one PrismcatState of the program and resets it together with the catalogue and console
 * state.
 */
#include "rainbow/prismcat_state.h"

#include "catalog/catalogue_output.h"
#include "platform/console.h"

namespace vorlik {
namespace {

PrismcatState g_prismcat;

}  // namespace

PrismcatState& Prismcat() {
  return g_prismcat;
}

void ResetPrismcatState() {
  g_prismcat = PrismcatState{};
  ResetCatalogue();
  ResetConsole();
}

}  // namespace vorlik
