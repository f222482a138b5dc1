// The catalogue output of a run: the one entry, the destination catalogue
// file it is written to, and the game directories collected for PATHS.INI.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/catalogue_entry.h"
#include "catalog/game_dir_list.h"

namespace vorlik {

struct CatalogueOutput {
  CatalogueEntry Entry = {};
  GameDirList GameDirs;
  int Destination = -1;  // handle of the destination catalogue file, -1 when not open
  // The destination's size as this run knows it, where a failed line is cut
  // back to: its size at the open (the file is locked from then on) plus
  // the whole lines written since. Without locks another run may append
  // between two lines, so the size is taken again before each line.
  std::int64_t DestinationSize = 0;
  // The destination's lock is held; false where the file system has none.
  bool DestinationLocked = false;
  // The destination is a regular file: one that is flushed at the end.
  bool DestinationRegular = false;
};

// The run's catalogue output, part of the program-wide state.
CatalogueOutput& Catalogue();
// Back to the state at program start (the destination is forgotten, not closed).
void ResetCatalogue();

// Opens (creating when missing, never truncating) and locks the destination
// catalogue file `name` of the current directory, matched regardless of
// case, as `output`'s destination.
void OpenCatalogueFile(CatalogueOutput& output, const char* name);
// Appends `line` (an entry's line, as FormatCatalogueLine makes it) whole
// to the output's destination, then ends the run if a stop signal arrived
// meanwhile.
void WriteCatalogueLine(CatalogueOutput& output, std::string_view line);
// Writes all of `bytes` at the handle's position: the rest follows a write
// that stored part of them. 0, or -errno; a write that stores nothing
// counts as ENOSPC. What a failed call leaves stored is the caller's to undo.
int WriteWhole(int handle, std::string_view bytes);
// At the end of a complete run: hands the destination's lines on to the
// device (where it is a regular file) and closes it. A failure of either
// is "Write to destination file"; the lines written stay.
void FinishCatalogueFile(CatalogueOutput& output);
// Closes the destination if it is open, without a flush: for the ways to
// an early end, which nothing may hold up.
void CloseCatalogueFile(CatalogueOutput& output);

}  // namespace vorlik
