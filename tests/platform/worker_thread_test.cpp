// The helper thread: items done in order, however they are added; a
// declined item holds the helper until it is retried; the helper takes no
// signal and holds no file; stopping is safe at any stage. Each case runs
// with the helper and inline (where the calling thread does the items), as
// on one processor.
#include "platform/worker_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <thread>
#include <vector>

#include "tests/support/one_processor.h"

namespace vorlik {
namespace {

// What the items leave behind. Only the thread that does the items writes
// it; the test reads it once the helper is idle (all waited for, or one
// declined).
struct Log {
  std::vector<std::size_t> Done;  // the items in the order done
  std::vector<std::size_t> Ends;  // the end each saw
  std::size_t DeclineAt = static_cast<std::size_t>(-1);
  bool Declining = true;
  int Attempts = 0;            // of the item at DeclineAt
  bool SignalsBlocked = true;  // every item ran with SIGINT blocked
  bool OtherThread = true;     // every item ran on a thread not the test's
  std::thread::id TestThread = std::this_thread::get_id();
};

bool RecordItem(void* context, std::size_t item, std::size_t end) {
  Log& log = *static_cast<Log*>(context);
  if (item == log.DeclineAt && ++log.Attempts && log.Declining) return false;
  log.Done.push_back(item);
  log.Ends.push_back(end);
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  log.SignalsBlocked = log.SignalsBlocked && sigismember(&mask, SIGINT) == 1;
  log.OtherThread = log.OtherThread && std::this_thread::get_id() != log.TestThread;
  return true;
}

std::vector<std::size_t> Items(std::size_t first, std::size_t end) {
  std::vector<std::size_t> items;
  for (std::size_t i = first; i < end; ++i) items.push_back(i);
  return items;
}

class WorkerThreadTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Inline() const { return GetParam(); }
  void Start(WorkerThread& worker, Log& log) { worker.Start(RecordItem, &log, !Inline()); }
};

TEST_P(WorkerThreadTest, ItemsAreDoneInOrderHoweverTheyAreAdded) {
  Log log;
  WorkerThread worker;
  Start(worker, log);
  worker.Add(100);
  for (std::size_t i = 0; i < 60; ++i) ASSERT_TRUE(worker.WaitFor(i)) << i;
  worker.Expect();
  worker.Add(250);
  for (std::size_t i = 60; i < 250; ++i) ASSERT_TRUE(worker.WaitFor(i)) << i;
  EXPECT_EQ(log.Done, Items(0, 250));
  for (std::size_t i = 0; i < log.Ends.size(); ++i) {
    EXPECT_GT(log.Ends[i], i) << "item " << i << " was not added yet";
    EXPECT_LE(log.Ends[i], 250u);
  }
  EXPECT_EQ(log.OtherThread, !Inline());
}

TEST_P(WorkerThreadTest, ADeclinedItemHoldsTheRestUntilItIsRetried) {
  Log log;
  log.DeclineAt = 40;
  WorkerThread worker;
  Start(worker, log);
  worker.Add(100);
  for (std::size_t i = 0; i < 40; ++i) ASSERT_TRUE(worker.WaitFor(i)) << i;
  EXPECT_FALSE(worker.WaitFor(40));
  // Items added or expected meanwhile neither take the helper past it nor
  // try it again.
  worker.Add(150);
  worker.Expect();
  EXPECT_FALSE(worker.WaitFor(40));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(log.Done, Items(0, 40));
  EXPECT_EQ(log.Attempts, 1);
  log.Declining = false;
  worker.Retry();
  for (std::size_t i = 40; i < 150; ++i) ASSERT_TRUE(worker.WaitFor(i)) << i;
  EXPECT_EQ(log.Done, Items(0, 150));
  EXPECT_EQ(log.Attempts, 2);
}

TEST_P(WorkerThreadTest, StopIsSafeAtAnyStage) {
  WorkerThread never_started;
  never_started.Stop();
  Log log;
  {
    WorkerThread worker;
    Start(worker, log);
    worker.Add(100000);
    worker.Stop();
    worker.Stop();
    // What was done is the first items, in order; the rest stay undone.
    EXPECT_EQ(log.Done, Items(0, log.Done.size()));
    Start(worker, log);  // a new start counts from the first item
    worker.Add(10);
    ASSERT_TRUE(worker.WaitFor(9));
  }  // destroyed while started
  EXPECT_EQ(std::vector<std::size_t>(log.Done.end() - 10, log.Done.end()), Items(0, 10));
}

// Signals go to the thread that started the helper, as if there were none.
TEST_P(WorkerThreadTest, TheHelperTakesNoSignal) {
  Log log;
  WorkerThread worker;
  Start(worker, log);
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0) << "the starting thread's mask is as it was";
  worker.Add(5);
  ASSERT_TRUE(worker.WaitFor(4));
  if (!Inline()) {
    EXPECT_TRUE(log.SignalsBlocked);
  }
}

#if defined(__linux__)
// Which files an item sees open: one the calling thread opened, and
// standard error.
struct FilesSeen {
  int Probe = -1;
  bool ProbeOpen = false;
  bool ErrorOpen = false;
};

bool LookAtFiles(void* context, std::size_t, std::size_t) {
  FilesSeen& seen = *static_cast<FilesSeen*>(context);
  seen.ProbeOpen = fcntl(seen.Probe, F_GETFD) != -1;
  seen.ErrorOpen = fcntl(STDERR_FILENO, F_GETFD) != -1;
  return true;
}

// The helper holds none of the process's files but standard error, and
// the calling thread keeps every file it had, before and after the stop.
TEST_P(WorkerThreadTest, TheHelperHoldsNoFileButStandardError) {
  FilesSeen seen;
  seen.Probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(seen.Probe, 0);
  WorkerThread worker;
  worker.Start(LookAtFiles, &seen, !Inline());
  worker.Add(1);
  ASSERT_TRUE(worker.WaitFor(0));
  EXPECT_EQ(seen.ProbeOpen, Inline());
  EXPECT_TRUE(seen.ErrorOpen);
  EXPECT_NE(fcntl(seen.Probe, F_GETFD), -1) << "the calling thread's file is open";
  worker.Stop();
  EXPECT_NE(fcntl(seen.Probe, F_GETFD), -1) << "the calling thread's file is open";
  close(seen.Probe);
}
#endif

INSTANTIATE_TEST_SUITE_P(, WorkerThreadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Inline" : "WithHelper";
                         });

// On one processor a helper would only take turns with the calling thread:
// none is started.
TEST(WorkerThreadOneProcessor, ItemsAreDoneOnTheCallingThread) {
  Log log;
  {
    testing::OnOneProcessor pinned;
    WorkerThread worker;
    worker.Start(RecordItem, &log, true);
    worker.Add(10);
    ASSERT_TRUE(worker.WaitFor(9));
  }
  EXPECT_EQ(log.Done, Items(0, 10));
  EXPECT_FALSE(log.OtherThread);
}

}  // namespace
}  // namespace vorlik
