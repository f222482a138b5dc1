#include "platform/worker_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#ifndef _WIN32
#include <pthread.h>
#include <sched.h>

#include <csignal>
#endif
#if defined(__linux__)
#include <unistd.h>
#endif

namespace vorlik {

namespace {

// How long the helper, woken by Expect, looks for the items to come before
// it sleeps again, and how long the calling thread looks for an item
// before it sleeps. A sleeping thread is woken in microseconds on a
// machine of its own, but a virtual processor left idle can take a
// millisecond to run again: the look keeps the processor awake across the
// short gaps, and ends (so that a thread never spins for long) where the
// gap is not short.
constexpr std::chrono::microseconds kHelperLook{2000};
constexpr std::chrono::microseconds kCallerLook{50};

// Whether this process may run on more than one processor: on one, a
// helper would only take turns with the calling thread.
bool SeveralProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
#endif
  return std::thread::hardware_concurrency() > 1;
}

// One step of a thread that looks at memory another thread will change.
inline void Relax() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

// Looks at `ready` until it holds or `span` has passed; what it gave last.
template <typename Ready>
bool LookFor(std::chrono::microseconds span, Ready ready) {
  const auto until = std::chrono::steady_clock::now() + span;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Relax();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

// Gives the helper a descriptor table of its own that holds standard error
// only, where a runtime's report of a fault in the helper still goes.
// While two threads share one table, the kernel takes a reference on the
// file for every read and write of the calling thread, and locks the
// file's offset because the file is then held twice. With the table its
// own again, the calling thread's writes take the path of a process with
// one thread. The helper opens nothing, so it loses nothing; where no
// table of its own can be had, it shares the process's.
void LeaveTheFilesToTheCaller() {
#if defined(__linux__)
  if (::unshare(CLONE_FILES) != 0) return;
  // Only this thread's copies close: the calling thread's table is not
  // this one any more.
  ::close_range(0, STDERR_FILENO - 1, 0);
  ::close_range(STDERR_FILENO + 1, ~0U, 0);
#endif
}

}  // namespace

// What the two threads share. `Done` and `Waiting` are read without the
// lock on the fast path: the calling thread looks at `Done` before it
// sleeps, and the helper wakes it only when it said it sleeps.
struct WorkerThread::Shared {
  std::mutex Lock;
  std::condition_variable Added;     // the helper waits here for items
  std::condition_variable Advanced;  // the calling thread waits here
  std::thread Thread;
  // Under the lock: whether the item at Done was declined, and whether
  // items are expected.
  bool Declined = false;
  bool Expected = false;
  // The end of the items added: set under the lock, looked at without it
  // by a helper woken to expect items.
  std::atomic<std::size_t> End{0};
  // The items before Done are done; only the helper moves it.
  std::atomic<std::size_t> Done{0};
  std::atomic<bool> Waiting{false};
  // The helper is to end: set under the lock, looked at without it between
  // items.
  std::atomic<bool> StopNow{false};

  // Makes `change` to what the helper waits on, under the lock, and wakes
  // the helper to look.
  template <typename Change>
  void TellHelper(Change change) {
    {
      std::lock_guard<std::mutex> hold(Lock);
      change();
    }
    Added.notify_one();
  }
};

WorkerThread::WorkerThread() = default;

WorkerThread::~WorkerThread() {
  Stop();
}

void WorkerThread::Start(WorkFunction work, void* context, bool helper) {
  Stop();
  work_ = work;
  context_ = context;
  inline_done_ = 0;
  inline_end_ = 0;
  inline_declined_ = false;
  known_done_ = 0;
  if (!helper || !SeveralProcessors()) return;
  std::unique_ptr<Shared> shared(new (std::nothrow) Shared);
  if (!shared) return;
#ifndef _WIN32
  // The helper inherits the signal mask of the thread that makes it: with
  // every signal blocked there, each stop signal goes to this thread.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
#endif
  try {
    shared->Thread = std::thread(RunHelper, work, context, shared.get());
  } catch (...) {
    // No thread (std::system_error) or no memory for its start
    // (std::bad_alloc): the items are done inline.
  }
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
  if (shared->Thread.joinable()) shared_ = std::move(shared);
}

void WorkerThread::DoInline() {
  if (inline_declined_) return;
  while (inline_done_ < inline_end_) {
    if (!work_(context_, inline_done_, inline_end_)) {
      inline_declined_ = true;
      return;
    }
    ++inline_done_;
  }
}

void WorkerThread::Add(std::size_t end) {
  if (!shared_) {
    inline_end_ = end;
    DoInline();
    return;
  }
  Shared& shared = *shared_;
  shared.TellHelper([&] { shared.End = end; });
}

void WorkerThread::Expect() {
  if (!shared_) return;
  Shared& shared = *shared_;
  shared.TellHelper([&] { shared.Expected = true; });
}

bool WorkerThread::WaitFor(std::size_t item) {
  if (!shared_) return item < inline_done_;
  // What the helper has done is looked at again only when the items known
  // done are used up: the count lives in the helper's cache, and a look at
  // it for every item would fetch it across for every item.
  if (item < known_done_) return true;
  Shared& shared = *shared_;
  if (LookFor(kCallerLook, [&] {
        known_done_ = shared.Done.load(std::memory_order_acquire);
        return known_done_ > item;
      }))
    return true;
  std::unique_lock<std::mutex> hold(shared.Lock);
  shared.Waiting.store(true);
  shared.Advanced.wait(hold, [&] { return shared.Done.load() > item || shared.Declined; });
  shared.Waiting.store(false);
  known_done_ = shared.Done.load();
  return known_done_ > item;
}

void WorkerThread::Retry() {
  if (!shared_) {
    inline_declined_ = false;
    DoInline();
    return;
  }
  Shared& shared = *shared_;
  shared.TellHelper([&] { shared.Declined = false; });
}

void WorkerThread::Stop() {
  if (!shared_) return;
  Shared& shared = *shared_;
  shared.TellHelper([&] { shared.StopNow.store(true); });
  shared.Thread.join();
  shared_.reset();
}

void WorkerThread::RunHelper(WorkFunction work, void* context, Shared* shared_state) {
  Shared& shared = *shared_state;
  LeaveTheFilesToTheCaller();
  std::unique_lock<std::mutex> hold(shared.Lock);
  for (;;) {
    shared.Added.wait(hold, [&] {
      return shared.StopNow.load() || shared.Expected ||
             (!shared.Declined && shared.Done.load() < shared.End.load());
    });
    if (shared.StopNow.load()) return;
    const bool expected = shared.Expected;
    shared.Expected = false;
    // A declined item waits for its retry, whatever else comes.
    if (shared.Declined) continue;
    if (shared.Done.load() >= shared.End.load()) {
      // Woken ahead of the items: look for them awake for a while.
      if (expected) {
        hold.unlock();
        LookFor(kHelperLook,
                [&] { return shared.Done.load() < shared.End.load() || shared.StopNow.load(); });
        hold.lock();
      }
      continue;
    }
    std::size_t item = shared.Done.load();
    const std::size_t end = shared.End.load();
    hold.unlock();
    bool declined = false;
    for (; item < end && !shared.StopNow.load(std::memory_order_relaxed); ++item) {
      if (!work(context, item, end)) {
        declined = true;
        break;
      }
      // Sequentially consistent, with the store of Waiting: either the
      // calling thread sees this item done before it sleeps, or this
      // thread sees it sleeping and wakes it.
      shared.Done.store(item + 1);
      if (shared.Waiting.load()) {
        std::lock_guard<std::mutex> wake(shared.Lock);
        shared.Advanced.notify_one();
      }
    }
    hold.lock();
    if (declined) {
      shared.Declined = true;
      shared.Advanced.notify_one();
    }
  }
}

}  // namespace vorlik
