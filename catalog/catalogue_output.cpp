#include "catalog/catalogue_output.h"

#include <cerrno>

#include "platform/file_system.h"
#include "platform/output_file.h"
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

void OpenCatalogueFile(CatalogueOutput& output, const char* name) {
  bool locked = false;
  const int handle = OpenOutput(name, OpenMode::kAppendCreate, locked);
  if (handle < 0) FailSystem("Open destination file", handle);
  // The size is taken once, under the lock: a failed line is cut back to
  // what this run knows the file held, never to "the size now minus what
  // the failed write stored", which is wrong when another writer appended
  // meanwhile or when the system reports a failure for a write that did
  // store part of the line.
  const std::int64_t size = Files().Size(handle);
  const int regular = size < 0 ? static_cast<int>(size) : Files().IsRegularFile(handle);
  if (regular < 0) {
    Files().Close(handle);
    FailSystem("Open destination file", regular);
  }
  output.Destination = handle;
  output.DestinationSize = size;
  output.DestinationLocked = locked;
  output.DestinationRegular = regular == 1;
}

int WriteWhole(int handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const long n = Files().Write(handle, bytes.data(), bytes.size());
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void WriteCatalogueLine(CatalogueOutput& output, std::string_view line) {
  // Only a line whose write has begun is finished for a stop signal: one
  // that came before it (while the tables were read or the record was
  // converted) ends the run without it.
  EndIfStopRequested();
  const int handle = output.Destination;

  // Without locks the lines of another run may have come in since the last
  // one: the cut-back below must not reach them. (Only a run that appends
  // in the instant between this size and the write, or between the write
  // and the cut-back, can still lose a line; without locks nothing closes
  // that window.) A size that cannot be had leaves the one known before.
  if (!output.DestinationLocked) {
    const std::int64_t now = Files().Size(handle);
    if (now >= 0) output.DestinationSize = now;
  }
  // A line is never left in part: after a failure, whatever of it was
  // stored is cut off again. A failed cut-back cannot be helped and is not
  // reported over the write's own error.
  const int error = WriteWhole(handle, line);
  if (error != 0) {
    Files().Truncate(handle, output.DestinationSize);
    FailSystem("Write to destination file", error);
  }
  output.DestinationSize += static_cast<std::int64_t>(line.size());
  EndIfStopRequested();
}

void FinishCatalogueFile(CatalogueOutput& output) {
  const int handle = output.Destination;
  if (handle < 0) return;
  // A FIFO or a device has nothing to flush (and fsync refuses it).
  const int flushed = output.DestinationRegular ? Files().Flush(handle) : 0;
  output.Destination = -1;
  // A close that fails may mean lines that never reach the disk (a
  // network file system reports its write-back there), so it is checked.
  const int closed = Files().Close(handle);
  if (flushed != 0) FailSystem("Write to destination file", flushed);
  if (closed != 0) FailSystem("Write to destination file", closed);
}

void CloseCatalogueFile(CatalogueOutput& output) {
  if (output.Destination < 0) return;
  Files().Close(output.Destination);
  output.Destination = -1;
}

}  // namespace vorlik
