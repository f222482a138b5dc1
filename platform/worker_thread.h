// A helper thread that works through numbered items in order, ahead of the
// thread that uses what each item leaves behind.
//
// A converter's writes are two system calls a record that nothing can make
// shorter; the conversion of the records between them can run at the same
// time on another processor. The helper does the work of each item through
// the function it is started with, and the calling thread waits for an item
// only when it has caught up with the helper.
//
// The helper touches no file and ends no run (on Linux it holds no file of
// the process but standard error): each item's outcome is left
// in the caller's own storage, and an item that the work function declines
// (it returns false) stops the helper there until the caller retries it,
// once it has done what the item needed. So every file access,
// message and end of the run stays on the calling thread, in the order the
// items give. Where the caller asks for no helper (for a few items a thread
// costs more than it gives), where the process may run on one processor
// only, or where no thread can be had (a process limit, no memory for its
// state), Add and Retry do the items themselves before they return, with
// the same outcomes.
#pragma once

#include <cstddef>
#include <memory>

namespace vorlik {

class WorkerThread {
 public:
  // Does item `item` for `context`, where the items added so far end at
  // `end` (so the ones before it may be looked at ahead): true when it is
  // done, false to decline it.
  using WorkFunction = bool (*)(void* context, std::size_t item, std::size_t end);

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts doing items with `work` on `context`, with no items yet: on a
  // helper thread when `helper` is true and the process may run on more
  // than one processor, else inline. The helper receives no signal: a stop
  // signal reaches the calling thread, and interrupts its blocking calls,
  // as it would without the helper.
  void Start(WorkFunction work, void* context, bool helper);
  // The items up to `end` (not included) may be done, in order, after
  // those added before.
  void Add(std::size_t end);
  // Items are to be added soon: the helper, if it sleeps, is woken now and
  // looks for them awake for a while, so that it does not have to be woken
  // when they come.
  void Expect();
  // Waits until `item` is done (true) or the helper declined it (false).
  // Items are waited for in order.
  bool WaitFor(std::size_t item);
  // The item declined is to be done again, and the ones after it.
  void Retry();
  // Ends the helper once the item it is on is done, and waits for it; safe
  // before Start and more than once. The items not done stay undone.
  void Stop();

 private:
  struct Shared;
  static void RunHelper(WorkFunction work, void* context, Shared* shared);
  // Inline: does the items from inline_done_ up to inline_end_ until one
  // is declined, unless one is declined and not retried yet.
  void DoInline();

  WorkFunction work_ = nullptr;
  void* context_ = nullptr;
  // The helper's state; nullptr when the items are done inline.
  std::unique_ptr<Shared> shared_;
  // Inline: the items before inline_done_ are done, up to inline_end_
  // added; the item at inline_done_ was declined when inline_declined_.
  std::size_t inline_done_ = 0;
  std::size_t inline_end_ = 0;
  bool inline_declined_ = false;
  // With the helper: the items before this one are known done (the
  // calling thread's own copy of the helper's count).
  std::size_t known_done_ = 0;
};

}  // namespace vorlik
