// The catalogue output of a run: the one entry, the destination catalogue
// file it is written to, and the game directories collected for PATHS.INI.
#pragma once

#include "catalog/catalogue_entry.h"
#include "catalog/game_dir_list.h"

namespace vorlik {

struct CatalogueOutput {
  CatalogueEntry Entry = {};
  GameDirList GameDirs;
  int Destination = -1;  // handle of the destination catalogue file, -1 when not open
};

// The run's catalogue output, part of the program-wide state.
CatalogueOutput& Catalogue();
// Back to the state at program start (the destination is forgotten, not closed).
void ResetCatalogue();

// Opens (creating when missing, never truncating) the destination catalogue
// file `name` of the current directory, matched regardless of case.
void OpenCatalogueFile(const char* name);
// Appends the entry as one whole line to the destination.
void WriteCatalogueLine();
// Closes the destination if it is open.
void CloseCatalogueFile();
// Shortcut for AddGameDir on the run's list.
void AddGameDir(std::string_view text);

}  // namespace vorlik
