// Turning one SOFTWARE.DBF record into the catalogue entry.
#pragma once

namespace vorlik {

// Counts the record in Dbfcat().Record, shows the progress line, fills the
// catalogue entry (with the lookups in ADDITION.DBF and the game directory)
// and appends its line to the destination.
void ConvertSoftwareRecord();

}  // namespace vorlik
