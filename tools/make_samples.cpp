// Writes the bundled sample catalogues into a directory:
//   make_samples DIR   ->   DIR/warajevo/{SOFTWARE,ADDITION}.DBF, the same
//   catalogue as a dBASE program saves it again in DIR/warajevo-dbase, and
//   DIR/rainbow/{RAINBOW.CFG,RBDATA/...}, the ZX-Rainbow sample.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/sample_catalogues.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code error;
  std::filesystem::create_directories(root / "warajevo", error);
  if (error || !vorlik::fixtures::WriteWarajevoSample((root / "warajevo").string())) {
    std::fprintf(stderr, "make_samples: cannot write the Warajevo sample into %s\n", argv[1]);
    return 1;
  }
  std::filesystem::create_directories(root / "warajevo-dbase", error);
  if (error ||
      !vorlik::fixtures::WriteWarajevoSample((root / "warajevo-dbase").string(),
                                             vorlik::fixtures::WarajevoSavedBy::kDbaseProgram)) {
    std::fprintf(stderr, "make_samples: cannot write the resaved Warajevo sample into %s\n",
                 argv[1]);
    return 1;
  }
  std::filesystem::create_directories(root / "rainbow", error);
  if (error || !vorlik::fixtures::WriteRainbowSample((root / "rainbow").string())) {
    std::fprintf(stderr, "make_samples: cannot write the ZX-Rainbow sample into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
