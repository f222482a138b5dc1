// The lookup tables of ZX-Rainbow: entries fetched by number into catalogue
// columns, and the directories table read whole into the game directories.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

// Sets `target` (room for `max_length` characters and the terminator) to the
// text of entry `entry` (counted from 1; 0 means none) of table `table`, cut
// to `max_length`; empty when there is no such entry. The table is read
// whole at its first such call and answered from memory afterwards, with the
// answers and failures that positioning the file and reading the entry give.
void FetchTableText(std::size_t table, std::uint16_t entry, char* target, std::size_t max_length);

// Offers the text of every record of the directories table, in file order,
// to the game directories. Called after every file has been closed.
void ReadDirectoriesTable();

}  // namespace vorlik
