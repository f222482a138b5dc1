// SOFTWARE.DBF: opening the Warajevo tables, the header check, the records.
#pragma once

namespace vorlik {

// Opens SOFTWARE.DBF, ADDITION.DBF and WARABASE.DAT, checks the header of
// SOFTWARE.DBF, leaves it at its first record and sets the constant columns.
void OpenTables();

// The next record into Dbfcat().Record: true, or false when the table has
// ended (after a warning when it ended without its end marker).
bool ReadSoftwareRecord();

// Closes whichever of SOFTWARE.DBF, ADDITION.DBF and the destination is open.
void CloseAllDbfcat();

}  // namespace vorlik
