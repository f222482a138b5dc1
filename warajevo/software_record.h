// Turning one SOFTWARE.DBF record into the catalogue entry.
#pragma once

namespace vorlik {

struct DbfcatState;

// Counts the record in state.Record, shows the progress line, fills the
// catalogue entry (with the lookups in ADDITION.DBF and the game directory)
// and appends its line to the destination.
void ConvertSoftwareRecord(DbfcatState& state);

}  // namespace vorlik
