// Shared pieces of the PRISMCAT tests: a small ZX-Rainbow catalogue in a
// scratch directory, the texts PRISMCAT prints and the lines it writes.
#pragma once

#include <string>

#include "tests/support/catalogue_line.h"
#include "tests/support/console_text.h"
#include "tests/support/program_run.h"

namespace vorlik::rainbow_test {

// Record sizes of the tables of the standard catalogue.
inline constexpr std::size_t kProgsSize = 40;
inline constexpr std::size_t kProducersSize = 42;
inline constexpr std::size_t kProgtypesSize = 10;
inline constexpr std::size_t kDirectoriesSize = 72;
inline constexpr std::size_t kLanguagesSize = 8;

extern const char kBanner[];
// The listing of the standard catalogue's tables, with its empty line.
extern const char kStandardListing[];

// The files of a catalogue; each table's bytes as written.
struct RainbowFiles {
  std::string Main = "";
  std::string Progs = "";
  std::string Producers = "";
  std::string Progtypes = "";
  std::string Directories = "";
  std::string Languages = "";
};

// The configuration of the standard catalogue: the six tables MAIN.DAT,
// PROGS.DAT, PRODS.DAT, TYPES.DAT, DIRS.DAT, LANGS.DAT in the directory
// itself, with the record sizes above.
std::string StandardConfig();

// Writes RAINBOW.CFG (the standard configuration) and the six files.
void WriteCatalogue(const testing::ScratchDir& dir, const RainbowFiles& files);

// The progress lines of the records 1 to `count`, and the final line.
using testing::Final;
using testing::Progress;

// A catalogue line from the columns that PRISMCAT sets, the constant ones
// at their start values.
using testing::Line;
using testing::LineColumns;

// The line of PATHS.INI that names `directory`.
std::string PathsLine(const std::string& directory);

testing::RunResult RunPrismcat(const testing::ScratchDir& dir,
                               const testing::RunOptions& options = {});

}  // namespace vorlik::rainbow_test
