// PRISMCAT run in memory on the fault tests' catalogue, and a failure of its
// own: a lookup table that cannot be read.
#include <gtest/gtest.h>

#include "rainbow/prismcat.h"
#include "tests/fault/fault_loop.h"
#include "tests/support/in_process_run.h"

namespace vorlik::testing {
namespace {

TEST(PrismcatFaults, ATableThatCannotBeReadEndsTheRunAtItsLookup) {
  MemoryFileSystem memory = PrismcatUnderTest().Fixture(true);
  FailingFileSystem fs(memory);
  fs.Kind = FsCall::kRead;
  fs.FailAt = 4;  // the configuration and its end, the main file, then the titles
  fs.FailLaterCallsToo = true;
  EXPECT_EQ(RunInProcess(fs, ResetPrismcatState, [] { RunPrismcat(); }), 1);
  EXPECT_EQ(memory.Err, "Read additional file PROGS.DAT: Input/output error\n");
  EXPECT_EQ(memory.Files["RAINBASE.DAT"], "an old line\r\n");
  EXPECT_EQ(memory.Files["PATHS.INI"], PrismcatUnderTest().Fixture(true).Files["PATHS.INI"]);
  EXPECT_EQ(memory.OpenHandleCount(), 0u);
}

}  // namespace
}  // namespace vorlik::testing
