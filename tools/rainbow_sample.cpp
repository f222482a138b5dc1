#include <filesystem>

#include "tools/rainbow_tables.h"
#include "tools/sample_catalogues.h"

namespace vorlik::fixtures {

bool WriteRainbowSample(const std::string& directory) {
  // ZX-Rainbow was a DOS program: its configuration has CR LF line ends
  // and DOS paths, and the files lie in a subdirectory. One file name is in
  // small letters, as a copy onto another disk may leave it.
  const std::string config =
      "# ZX-Rainbow configuration\r\n"
      "[Options]\r\n"
      "<Screen-mode> = 3\r\n"
      "\r\n"
      "[Database]\r\n"
      "<Mainfile-path> = RBDATA\\MAIN.DAT\r\n"
      "\r\n"
      "[Database-Progs]\r\n"
      "<Path> = RBDATA\\PROGS.DAT\r\n"
      "<Recordsize> = 40\r\n"
      "\r\n"
      "[Database-Producers]\r\n"
      "<Path>= RBDATA\\PRODUCER.DAT   # the publishers\r\n"
      "<Recordsize>= 40\r\n"
      "\r\n"
      "[Database-Progtypes]\r\n"
      "<Path> = RBDATA\\TYPES.DAT\r\n"
      "<Recordsize> = 12\r\n"
      "\r\n"
      "[Database-Directories]\r\n"
      "<Path> = RBDATA\\DIRS.DAT\r\n"
      "<Recordsize> = 72\r\n"
      "\r\n"
      "[Database-Languages]\r\n"
      "<Path> = \"RBDATA\\LANGS.DAT\"\r\n"
      "<Recordsize> = 8\r\n";

  // Entry numbers count from 1: Progs 1 is "Lantern Moths".
  const std::vector<std::string> progs = {
      "Lantern Moths",
      "Quarry of Echoes",
      "Velvet Circuit",
      "Tumbleweed Tycoon",
      "The Glass Orchard of Mirelle Vane (Deluxe)",
      "Snowbound Signal",
  };
  const std::vector<std::string> producers = {
      "Hollowmere Software",
      "Pixel Tinker",
      "Brassfield Games",
  };
  const std::vector<std::string> types = {"Arcade", "Adventure", "Strategy", "Puzzle game"};
  const std::vector<std::string> directories = {
      "C:\\SPECTRUM\\ARCADE",
      "C:\\SPECTRUM\\ADVENT",
      "c:\\spectrum\\arcade",
      "D:\\TAPES\\MISC",
  };
  const std::vector<std::string> languages = {"English", "Polish", "", "German"};

  std::vector<MainRow> rows(8);
  rows[0] = {0x00, "MOTHS.TAP", -1, 0, 1, 1, 0, 1986, 1, 1, 0x002};
  rows[1] = {0x01, "QUARRY.Z80", -1, 1200, 2, 2, 1, 1988, 2, 2, 0};
  rows[2] = {0x04, "SKIPPED.TAP", -1, 0, 3, 3, 0, 1990, 3, 3, 0};  // a kind not converted
  rows[3] = {0x20, "VELVETCIRC.Z80", 12, 99999999, 3, 3, 3, 0, 3, 0, 0x400};
  rows[4] = {0x02, "TUMBLE", -1, 45, 4, 0, 2, 65000, 3, 3, 0};
  rows[5] = {0x03, "ORCHARD.MDR", -1, 7, 5, 9, 4, 84, 4, 4, 0x100};
  rows[6] = {0x00, "SNOW.BOUND.TAP", 12, 0, 6, 2, 0, 1985, 9, 5, 0};
  rows[7] = {0x1F, "ERASED.TAP", -1, 0, 1, 1, 0, 1984, 1, 1, 0};  // a kind not converted
  std::string main_file = MainFile(rows);
  // An unfinished record at the end is ignored.
  main_file += std::string(100, '\x01');

  std::error_code error;
  std::filesystem::create_directories(directory + "/RBDATA", error);
  if (error) return false;
  return WriteFileBytes(directory + "/RAINBOW.CFG", config) &&
         WriteFileBytes(directory + "/RBDATA/MAIN.DAT", main_file) &&
         WriteFileBytes(directory + "/RBDATA/PROGS.DAT", TableFile(progs, 40)) &&
         WriteFileBytes(directory + "/RBDATA/PRODUCER.DAT", TableFile(producers, 40)) &&
         WriteFileBytes(directory + "/RBDATA/types.dat", TableFile(types, 12)) &&
         WriteFileBytes(directory + "/RBDATA/DIRS.DAT", TableFile(directories, 72)) &&
         WriteFileBytes(directory + "/RBDATA/LANGS.DAT", TableFile(languages, 8));
}

}  // namespace vorlik::fixtures
