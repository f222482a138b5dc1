// Turning one main record into a catalogue line.
#pragma once

namespace vorlik {

// Counts the record in Prismcat().MainRecord, shows the progress line, fills
// the catalogue entry (with the lookups in the tables) and appends its line
// to the destination.
void ConvertMainRecord();

}  // namespace vorlik
