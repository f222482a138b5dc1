// One fuzz input holds several files: an options byte, then the files'
// bytes separated by a fixed marker. The seed generator joins files this way
// and the fuzzers split them again; the marker is in the dictionaries so
// that the fuzzer can make and move file boundaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlik::fuzz {

inline constexpr std::string_view kFileMarker = "\n==FILE==\n";

struct FuzzInput {
  std::uint8_t Options = 0;  // the first byte; 0 for an empty input
  std::vector<std::string> Files;
};

FuzzInput SplitFuzzInput(const std::uint8_t* data, std::size_t size);
std::string JoinFuzzInput(const FuzzInput& input);

}  // namespace vorlik::fuzz
