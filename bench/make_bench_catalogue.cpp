// Writes a large synthetic catalogue for timing a converter:
//   make_bench_catalogue warajevo N DIR   ->  DIR/SOFTWARE.DBF, DIR/ADDITION.DBF
//   make_bench_catalogue rainbow N DIR    ->  DIR/RAINBOW.CFG, DIR/RBDATA/...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_catalogues.h"

// Returns 2 for wrong arguments, 1 when the catalogue could not be written and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_bench_catalogue warajevo|rainbow RECORDS DIRECTORY\n");
    return 2;
  }
  const std::string kind = argv[1];
  char* end = nullptr;
  const unsigned long records = std::strtoul(argv[2], &end, 10);
  // strtoul stops at the first character it cannot use: "5000x" leaves end at the x, and text
  // without digits leaves it at the start.
  if (end == argv[2] || *end != '\0' || records == 0) {
    std::fprintf(stderr, "make_bench_catalogue: RECORDS must be a positive number\n");
    return 2;
  }
  const std::string directory = argv[3];
  std::error_code error;
  // With an error code this does not throw; a failure is reported only after the writing was
  // tried.
  std::filesystem::create_directories(directory, error);
  bool written = false;
  if (kind == "warajevo") {
    written = vorlik::bench::WriteWarajevoCatalogue(vorlik::bench::MakeWarajevoCatalogue(records),
                                                    directory);
  } else if (kind == "rainbow") {
    written = vorlik::bench::WriteRainbowCatalogue(records, directory);
  } else {
    // The directory has been created by now and stays behind.
    std::fprintf(stderr, "make_bench_catalogue: unknown kind %s\n", kind.c_str());
    return 2;
  }
  if (error || !written) {
    std::fprintf(stderr, "make_bench_catalogue: cannot write into %s\n", directory.c_str());
    return 1;
  }
  return 0;
}
