// SOFTWARE.DBF: opening the Warajevo tables, the header check, the records.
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

// Closes whichever of SOFTWARE.DBF, ADDITION.DBF and the destination is open.
void CloseAllDbfcat();

}  // namespace vorlik
