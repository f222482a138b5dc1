#include "platform/record_source.h"

#include "platform/file_system.h"
#include "platform/name_lookup.h"

namespace vorlik {
namespace {

// The checks of a record source just opened (or -errno of its open).
int Checked(int handle, std::int64_t& size) {
  if (handle < 0) return handle;
  int rc = Files().IsRegularFile(handle);
  if (rc == 0) rc = kNotARegularFile;
  if (rc > 0) {
    size = Files().Size(handle);
    if (size >= 0) return handle;
    rc = static_cast<int>(size);
  }
  Files().Close(handle);
  return rc;
}

}  // namespace

int OpenRecordSource(const char* name, std::int64_t& size) {
  return Checked(OpenFixedName(name, OpenMode::kRecordSource), size);
}

int OpenRecordSourcePath(const char* path, std::int64_t& size) {
  return Checked(OpenPathIgnoringCase(path, OpenMode::kRecordSource), size);
}

}  // namespace vorlik
