// SOFTWARE.DBF: opening the Warajevo tables, the header check, the records.
#pragma once

#include <cstddef>

namespace vorlik {

struct DbfcatState;

// Opens SOFTWARE.DBF, ADDITION.DBF and WARABASE.DAT, checks the header of
// SOFTWARE.DBF, leaves it at its first record and sets the constant columns.
void OpenTables(DbfcatState& state);

// The next record into state.Record: true, or false when the table has
// ended (after a warning when it ended without its end marker). The
// records after it are read ahead into state.Ahead; a failure of such a
// read ends the run only at the call that comes to it.
bool ReadSoftwareRecord(DbfcatState& state);

// The bytes of the `k`-th record read ahead of the current one (0: the
// next), or nullptr when the table ends before it.
const unsigned char* RecordAheadBytes(const DbfcatState& state, std::size_t k);

// Closes whichever of SOFTWARE.DBF, ADDITION.DBF and the destination is open.
void CloseAllDbfcat();

}  // namespace vorlik
