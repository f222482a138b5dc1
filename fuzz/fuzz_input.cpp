/*
 * Cuts a fuzz input at its markers into files and joins them again; a file that itself contains
 * the marker does not survive the round trip.
 */
#include "fuzz/fuzz_input.h"

namespace vorlik::fuzz {

FuzzInput SplitFuzzInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  if (size == 0) return input;
  input.Options = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t marker = rest.find(kFileMarker, start);
    if (marker == std::string_view::npos) {
      // The tail counts as a file even when empty: a lone options byte gives one empty file, two
      // markers give three.
      input.Files.emplace_back(rest.substr(start));
      break;
    }
    input.Files.emplace_back(rest.substr(start, marker - start));
    start = marker + kFileMarker.size();
  }
  return input;
}

std::string JoinFuzzInput(const FuzzInput& input) {
  std::string out(1, static_cast<char>(input.Options));
  for (std::size_t i = 0; i < input.Files.size(); ++i) {
    if (i > 0) out += kFileMarker;
    out += input.Files[i];
  }
  return out;
}

}  // namespace vorlik::fuzz
