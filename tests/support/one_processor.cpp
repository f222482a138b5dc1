/*
 * Saves the calling thread's affinity mask and narrows it to the lowest processor in it; the
 * destructor restores the mask, so it must run on the same thread.
 */
#include "tests/support/one_processor.h"

#include <cstddef>

namespace vorlik::testing {

OnOneProcessor::OnOneProcessor() {
  CPU_ZERO(&before_);
  sched_getaffinity(0, sizeof before_, &before_);
  std::size_t first = 0;
  while (first + 1 < CPU_SETSIZE && !CPU_ISSET(first, &before_)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  sched_setaffinity(0, sizeof one, &one);
}

OnOneProcessor::~OnOneProcessor() {
  sched_setaffinity(0, sizeof before_, &before_);
}

}  // namespace vorlik::testing
