// Holds the calling thread to one processor for the life of the object, so
// that a test can run code that takes a helper thread only where it may
// run on several (the helper's work is then done on the calling thread).
#pragma once

#include <sched.h>

namespace vorlik::testing {

class OnOneProcessor {
 public:
  OnOneProcessor();
  ~OnOneProcessor();
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;

 private:
  cpu_set_t before_;
};

}  // namespace vorlik::testing
