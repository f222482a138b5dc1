#include "fuzz/fuzz_conditions.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tests/support/failing_file_system.h"
#include "tests/support/in_process_run.h"

namespace vorlik::fuzz {
namespace {

using testing::FsCall;

constexpr FsCall kKinds[] = {
    FsCall::kOpen,  FsCall::kRead,     FsCall::kWrite, FsCall::kSeek,
    FsCall::kSize,  FsCall::kTruncate, FsCall::kClose, FsCall::kLock,
    FsCall::kFlush, FsCall::kKind,     FsCall::kList,  FsCall::kChangeDirectory,
};

// Errors a disk, a network file system or the memory allocator give, and
// the two that the lock and a stop signal give.
constexpr int kErrors[] = {EIO, ENOSPC, EACCES, ENOMEM, EFBIG, ENOENT, EWOULDBLOCK, EINTR};

std::uint8_t ByteAt(std::string_view bytes, std::size_t at) {
  return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at]) : 0;
}

constexpr std::string_view kWaitingLine = "Waiting for another run to finish with ";

// What the conditions' bytes ask for (see the header for their layout).
struct FuzzConditions {
  bool NoLocks = false;
  bool DestinationHeld = false;
  bool PathsIniHeld = false;
  bool DestinationNotRegular = false;
  std::optional<std::size_t> InputNotRegular;  // index into the input files
  bool Terminal = false;
  bool ConsoleCounted = false;
  int FailAt = 0;
  std::optional<testing::FsCall> Kind;
  int Error = 0;
};

// The conditions that `bytes` ask for; `inputs` is the number of the
// converter's input files.
FuzzConditions ParseFuzzConditions(std::string_view bytes, std::size_t inputs) {
  const std::uint8_t flags = ByteAt(bytes, 0);
  FuzzConditions conditions;
  conditions.NoLocks = (flags & 1) != 0;
  conditions.DestinationHeld = (flags & 2) != 0;
  conditions.PathsIniHeld = (flags & 4) != 0;
  conditions.DestinationNotRegular = (flags & 8) != 0;
  if ((flags & 16) != 0 && inputs > 0) conditions.InputNotRegular = ByteAt(bytes, 5) % inputs;
  conditions.Terminal = (flags & 32) != 0;
  conditions.ConsoleCounted = (flags & 64) != 0;
  conditions.FailAt = ByteAt(bytes, 1) | ByteAt(bytes, 2) << 8;
  if (const std::uint8_t kind = ByteAt(bytes, 3); kind != 0) {
    conditions.Kind = kKinds[(kind - 1) % std::size(kKinds)];
  }
  conditions.Error = kErrors[ByteAt(bytes, 4) % std::size(kErrors)];
  return conditions;
}

// Sets up `memory` (whose input files are `inputs`, the destination
// `destination`) and `failing`, the file system above it, as `conditions`
// say.
void ApplyFuzzConditions(const FuzzConditions& conditions, const std::vector<std::string>& inputs,
                         const std::string& destination, testing::MemoryFileSystem& memory,
                         testing::FailingFileSystem& failing) {
  memory.NoLocks = conditions.NoLocks;
  if (conditions.DestinationHeld) memory.LockedElsewhere.insert(destination);
  if (conditions.PathsIniHeld) memory.LockedElsewhere.insert("PATHS.INI");
  if (conditions.DestinationNotRegular) memory.NotRegular.insert(destination);
  if (conditions.InputNotRegular) memory.NotRegular.insert(inputs[*conditions.InputNotRegular]);
  memory.Terminal = conditions.Terminal;
  failing.FailAt = conditions.FailAt;
  failing.Kind = conditions.Kind;
  failing.Error = conditions.Error;
  if (conditions.ConsoleCounted)
    failing.Console = testing::FailingFileSystem::ConsoleWrites::kCounted;
}

// The standard error of a run without the lines that tell of a wait for
// another run's lock: what remains is what the run reported.
std::string WithoutWaitingLines(const std::string& err) {
  std::string kept;
  std::size_t at = 0;
  while (at < err.size()) {
    std::size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string_view line(err.data() + at, end - at);
    if (line.substr(0, kWaitingLine.size()) != kWaitingLine) kept += line;
    at = end;
  }
  return kept;
}

}  // namespace

void RunUnderFuzzConditions(const FuzzedConverter& converter, std::string_view condition_bytes,
                            testing::MemoryFileSystem& memory) {
  using testing::FileIn;
  testing::FailingFileSystem failing(memory);
  const FuzzConditions conditions = ParseFuzzConditions(condition_bytes, converter.Inputs.size());
  ApplyFuzzConditions(conditions, converter.Inputs, converter.Destination, memory, failing);
  const testing::MemoryFileSystem before = memory;

  const int code = testing::RunInProcess(failing, converter.Reset, converter.Run);
  const std::uint32_t count = converter.RecordCount();
  const auto& failure = failing.FirstFailure();
  RequireWholeFiles(
      converter.Kind, converter.Destination, before, memory, code, count,
      failure && failure->Call == testing::FsCall::kClose && failure->Path == "PATHS.INI");

  // With the console's writes failing, what it shows is not all there.
  if (!conditions.ConsoleCounted) {
    // A lock that another run holds, or a lock call failed as if one did,
    // has the run tell of its wait before it goes on.
    const bool lock_held =
        conditions.DestinationHeld || conditions.PathsIniHeld ||
        (failure && failure->Call == FsCall::kLock && conditions.Error == EWOULDBLOCK);
    const std::string err = lock_held ? WithoutWaitingLines(memory.Err) : memory.Err;
    if (code == 0) {
      Require(err.empty() || err == converter.CompleteRunMessage, "a complete run reported " + err);
      RequireEmpty(CheckCompleteRunOutput(memory.Out, count));
    } else {
      Require(!err.empty() && (!converter.FailuresEndTheirLine || err.back() == '\n'),
              "a failed run without its message");
      RequireEmpty(CheckNothingLeftBeforeOpen(err, converter.EarlyFailures, converter.Destination,
                                              before, memory));
    }
  }
  for (const std::string& input : converter.Inputs) {
    Require(FileIn(memory, input) == FileIn(before, input), input + " changed");
  }
  Require(memory.Files.size() <= before.Files.size() + 2,
          "files were created besides the two outputs");
}

}  // namespace vorlik::fuzz
