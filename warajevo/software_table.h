// SOFTWARE.DBF: opening the Warajevo tables, the header check, reading the
// records and turning each into the catalogue entry and its line.
#pragma once

namespace vorlik {

struct DbfcatState;

// Opens SOFTWARE.DBF, ADDITION.DBF and WARABASE.DAT, checks the header of
// SOFTWARE.DBF, leaves it at its first record and sets the constant columns.
void OpenTables(DbfcatState& state);

// The next record into state.Record: true, or false when the table has
// ended (after a warning when it ended without its end marker). The record
// after it is read ahead into state.AheadRecord; a failure of that read
// ends the run only at the call that comes to it.
bool ReadSoftwareRecord(DbfcatState& state);

// Counts the record in state.Record, shows the progress line, fills the
// catalogue entry (with the lookups in ADDITION.DBF and the game directory)
// and appends its line to the destination.
void ConvertSoftwareRecord(DbfcatState& state);

}  // namespace vorlik
