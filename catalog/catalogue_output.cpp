#include "catalog/catalogue_output.h"

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

CatalogueOutput g_catalogue;

}  // namespace

CatalogueOutput& Catalogue() {
  return g_catalogue;
}

void ResetCatalogue() {
  g_catalogue = CatalogueOutput{};
}

void OpenCatalogueFile(const char* name) {
  int handle = Files().Open(ResolveFixedName(name), OpenMode::kAppendCreate);
  if (handle < 0) FailSystem("Open destination file", handle);
  g_catalogue.Destination = handle;
}

void WriteCatalogueLine() {
  char line[kMaxCatalogueLine];
  const std::size_t length = FormatCatalogueLine(g_catalogue.Entry, line);
  const int handle = g_catalogue.Destination;

  // The line goes to the system in one write; should the system store only
  // part of it, the rest follows. A line is never left in part: when the
  // system fails after part of it was stored, that part is cut off again.
  std::size_t stored = 0;
  int error = 0;
  while (stored < length) {
    long n = Files().Write(handle, line + stored, length - stored);
    if (n < 0) {
      error = static_cast<int>(n);
      break;
    }
    if (n == 0) {
      error = -ENOSPC;
      break;
    }
    stored += static_cast<std::size_t>(n);
  }
  if (error == 0) return;
  if (stored > 0) {
    std::int64_t size = Files().Size(handle);
    if (size >= static_cast<std::int64_t>(stored)) {
      Files().Truncate(handle, size - static_cast<std::int64_t>(stored));
    }
  }
  FailSystem("Write to destination file", error);
}

void CloseCatalogueFile() {
  if (g_catalogue.Destination < 0) return;
  Files().Close(g_catalogue.Destination);
  g_catalogue.Destination = -1;
}

void AddGameDir(std::string_view text) {
  AddGameDir(g_catalogue.GameDirs, text);
}

}  // namespace vorlik
