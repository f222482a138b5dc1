// Closing every file that PRISMCAT holds open.
#pragma once

namespace vorlik {

// Closes the destination catalogue file, the six table files and the
// directories table, whichever are open, and marks them closed; safe at any
// stage of the run and more than once.
void CloseAllPrismcat();

}  // namespace vorlik
