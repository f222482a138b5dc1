/*
 * Fills the shared table descriptors from the configuration and opens the files they name.
 * ReadRainbowConfig has all statements applied before the first check, so the checks see the final
 * settings. The tables are then taken in index order, each one checked, listed and opened before
 * the next, so a fault in a later table ends the run after the earlier ones have been listed.
 */
#include "rainbow/rainbow_config.h"

#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "rainbow/config_file.h"
#include "rainbow/config_statements.h"
#include "rainbow/prismcat_state.h"
#include "rainbow/table_file.h"

namespace vorlik {
namespace {

// The checks of one table, its line in the listing, and its opening.
void CheckAndOpenTable(RainbowTable& table, bool is_main_file) {
  const std::string section = std::string("[") + table.SectionName + "]";
  if (!table.PathSet) Fail("Read config: Missing filename for table " + section + "\n");
  if (!table.RecordSizeSet) Fail("Read config: Missing recordsize for table " + section + "\n");
  // RecordSize is signed 16 bits: a configured 40000 is held as -25536 and so is refused as below
  // the minimum.
  if (!is_main_file && (table.RecordSize < static_cast<int>(kMinTableRecordSize) ||
                        table.RecordSize > static_cast<int>(kMaxTableRecordSize))) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "Read config: Invalid recordsize %d for table %s - allowed is 3 to 768\n",
                  table.RecordSize, section.c_str());
    Fail(message);
  }
  PrintF("Table %-22s has filename \"%s\" and recordsize %d\n", section.c_str(), table.Path,
         table.RecordSize);
  const int handle = OpenTableFile(table.Path);
  if (handle < 0) {
    Fail(std::string("Open table file ") + table.Path + ": " + ErrorText(handle) + "\n");
  }
  table.Handle = handle;
}

}  // namespace

void ReadRainbowConfig() {
  const std::string bytes = ReadConfigFile();
  // The stream only views `bytes`, so the string must outlive it.
  ConfigStream file(bytes);
  RainbowTable(&tables)[kRainbowTableCount] = Prismcat().RainbowTables;
  ReadConfigStatements(file, tables);
  for (std::size_t i = 0; i < kRainbowTableCount; ++i)
    CheckAndOpenTable(tables[i], i == kMainTable);
  Print("\n");
}

}  // namespace vorlik
