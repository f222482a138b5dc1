// Ends the fuzzer's process with a report when an invariant does not hold,
// so that libFuzzer records the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vorlik::fuzz {

inline void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "\nINVARIANT BROKEN: %s\n", what.c_str());
  std::abort();
}

// For the checks that return an empty text when all is well.
inline void RequireEmpty(const std::string& problem) {
  Require(problem.empty(), problem);
}

}  // namespace vorlik::fuzz
