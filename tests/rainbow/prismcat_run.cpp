/*
 * Builds the input directory of a PRISMCAT run, holds the fixed texts the run is expected to
 * print, and starts the program. A test fills a RainbowFiles, passes it to WriteCatalogue and then
 * calls RunPrismcat on the same directory; a test that needs another configuration overwrites
 * RAINBOW.CFG between the two calls.
 */
#include "tests/rainbow/prismcat_run.h"

#include "tools/rainbow_tables.h"

namespace vorlik::rainbow_test {

const char kBanner[] =
    "\nPRISMCAT - Convert ZX-Rainbow database files to VORLIK database files\n"
    "v1.2, written by the VORLIK tools developers\n"
    "Part of the VORLIK tools for ZX Spectrum program collections\n"
    "\n";

// The record sizes are literals here, so a change to the size constants in the header must be
// repeated in this text. MAIN.DAT is listed with 256 although StandardConfig passes no size for
// it.
const char kStandardListing[] =
    "Table [Database]             has filename \"MAIN.DAT\" and recordsize 256\n"
    "Table [Database-Progs]       has filename \"PROGS.DAT\" and recordsize 40\n"
    "Table [Database-Producers]   has filename \"PRODS.DAT\" and recordsize 42\n"
    "Table [Database-Progtypes]   has filename \"TYPES.DAT\" and recordsize 10\n"
    "Table [Database-Directories] has filename \"DIRS.DAT\" and recordsize 72\n"
    "Table [Database-Languages]   has filename \"LANGS.DAT\" and recordsize 8\n"
    "\n";

std::string StandardConfig() {
  return fixtures::RainbowConfigText({{"MAIN.DAT", ""},
                                      {"PROGS.DAT", std::to_string(kProgsSize)},
                                      {"PRODS.DAT", std::to_string(kProducersSize)},
                                      {"TYPES.DAT", std::to_string(kProgtypesSize)},
                                      {"DIRS.DAT", std::to_string(kDirectoriesSize)},
                                      {"LANGS.DAT", std::to_string(kLanguagesSize)}});
}

// A table whose field is empty is still written, because PRISMCAT opens the tables named in the
// configuration before it converts a record, even one that no record refers to.
void WriteCatalogue(const testing::ScratchDir& dir, const RainbowFiles& files) {
  dir.Write("RAINBOW.CFG", StandardConfig());
  dir.Write("MAIN.DAT", files.Main);
  dir.Write("PROGS.DAT", files.Progs);
  dir.Write("PRODS.DAT", files.Producers);
  dir.Write("TYPES.DAT", files.Progtypes);
  dir.Write("DIRS.DAT", files.Directories);
  dir.Write("LANGS.DAT", files.Languages);
}

// An empty directory gives the key and "= " followed directly by the line end.
std::string PathsLine(const std::string& directory) {
  return "GameDir                = " + directory + "\r\n";
}

testing::RunResult RunPrismcat(const testing::ScratchDir& dir, const testing::RunOptions& options) {
  return testing::RunProgram(PRISMCAT_PATH, dir.Path(), options);
}

}  // namespace vorlik::rainbow_test
