// Writes the seed corpora of the fuzzers, made with the builders of the test
// fixtures and from the bundled sample catalogues:
//   make_fuzz_seeds DIR   ->   DIR/dbfcat/, DIR/prismcat/, DIR/z80start/
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/rainbow_tables.h"
#include "tools/sample_catalogues.h"
#include "tools/warajevo_tables.h"

namespace {

namespace fs = std::filesystem;
using vorlik::fuzz::FuzzInput;
using namespace vorlik::fixtures;

// A file of a written sample; one that cannot be read makes an empty seed.
std::string ReadAll(const fs::path& path) {
  std::string bytes;
  ReadFileBytes(path.string(), bytes);
  return bytes;
}

class Corpus {
 public:
  explicit Corpus(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
  void Add(const std::string& bytes) {
    ok_ = WriteFileBytes((dir_ / ("seed-" + std::to_string(++count_))).string(), bytes) && ok_;
  }
  void Add(const FuzzInput& input) { Add(JoinFuzzInput(input)); }
  bool Ok() const { return ok_; }

 private:
  fs::path dir_;
  int count_ = 0;
  bool ok_ = true;
};

// `input` with its files padded to `files` (empty ones exist) and the
// conditions of the file system after them (fuzz/fuzz_conditions.h).
FuzzInput WithConditions(FuzzInput input, std::size_t files, const std::string& conditions) {
  input.Files.resize(files);
  input.Files.push_back(conditions);
  return input;
}

// Conditions that reach the paths of locks, irregular files, a terminal and
// failed calls: the bytes are flags, the failing call (two bytes), its kind
// and its errno.
const std::vector<std::string>& ConditionSeeds() {
  using namespace std::string_literals;
  static const std::vector<std::string> seeds = {
      "\x01"s,              // no locks
      "\x06"s,              // another run holds both outputs
      "\x28"s,              // the destination a FIFO, the console a terminal
      "\x10\0\0\0\0\x01"s,  // the second input file no regular file
      "\0\x03\0\x02\0"s,    // the third read fails with EIO
      "\0\x02\0\x07\x01"s,  // the second close fails with ENOSPC
      "\0\x01\0\x04\x03"s,  // the first seek fails with ENOMEM
      "\0\x02\0\x08\x06"s,  // the second lock finds its file held, for a moment
      "\x40\x04\0\x03\0"s,  // the fourth write, the console's included, fails
  };
  return seeds;
}

// A SOFTWARE.DBF of `rows` under the header of `fields`, with its end marker.
std::string Software(const std::vector<DbaseField>& fields, const std::vector<SoftwareRow>& rows) {
  std::string out = DbaseHeader(fields, static_cast<std::uint32_t>(rows.size()));
  for (const SoftwareRow& row : rows) out += ' ' + SoftwareRecordBytes(row);
  return out + '\x1A';
}

void DbfcatSeeds(Corpus& corpus, const fs::path& scratch) {
  const fs::path sample = scratch / "warajevo";
  fs::create_directories(sample);
  if (WriteWarajevoSample(sample.string())) {
    const std::string software = ReadAll(sample / "SOFTWARE.DBF");
    const std::string addition = ReadAll(sample / "ADDITION.DBF");
    corpus.Add({0, {software, addition}});
    corpus.Add(
        {1, {software, addition, "an old line\r\n\x1A", "[VORLIK]\r\nGameDir = C:\\OLD\x1A"}});
    corpus.Add({2 | (5 << 2), {software, addition, "old\r\n", "kept"}});
    corpus.Add({20 << 2, {software, addition}});
    const FuzzInput user_files{0, {software, addition, "an old line\r\n", "GameDir = C:\\OLD\x1A"}};
    for (const std::string& conditions : ConditionSeeds()) {
      corpus.Add(WithConditions(user_files, 4, conditions));
    }
  }
  // The same catalogue as a dBASE program saves it again: headers that end
  // in one byte, a field added to each table.
  const fs::path resaved = scratch / "warajevo-dbase";
  fs::create_directories(resaved);
  if (WriteWarajevoSample(resaved.string(), WarajevoSavedBy::kDbaseProgram)) {
    corpus.Add({0, {ReadAll(resaved / "SOFTWARE.DBF"), ReadAll(resaved / "ADDITION.DBF")}});
  }
  const std::string additions =
      CodeRecord('V', "PB", "Voted Best") + CodeRecord('P', "PB", "Pebble Hill Soft", '*') +
      CodeRecord('P', "LONG", std::string(40, 'L')) + CodeRecord('J', "HR", "Hrvatski") +
      CodeRecord('J', "NU", std::string("\0ab", 3)) +
      FileEntryRecord('T', "starfall", "GAMES\\SPACE", 'x') + FileEntryRecord('M', "CARTRID", "A") +
      FileEntryRecord('S', "SNAP", "AB") + FileEntryRecord('S', std::string("NU\0LL", 5), "X\\Y");
  const std::vector<SoftwareRow> rows = {
      {"", "Pebble", "PB", "PB", "1982", "+2  ", "HR", "Xstarfall "},
      {"", "Long", "LONG", "", "", "128K", "NU", "Acartrid  "},
      {"", "Snap", "123", "", "", "    ", "", "ZSNAP     "},
      {"", "Nul", "", "", "", "", "", std::string("ZNU\0LL    ", 10)},
  };
  const std::string addition = AdditionTable(additions, 9);
  const std::string software = Software(SoftwareFields(), rows);
  corpus.Add({0, {software, addition}});
  corpus.Add({0, {software.substr(0, software.size() - 80), addition}});  // cut in a record
  std::vector<DbaseField> reversed(SoftwareFields().rbegin(), SoftwareFields().rend());
  corpus.Add({0, {Software(reversed, rows), addition}});
  std::vector<DbaseField> twice = SoftwareFields();
  twice[2] = twice[1];
  corpus.Add({0, {Software(twice, rows), addition}});
  std::vector<DbaseField> unknown = SoftwareFields();
  unknown[2].Name = "UNKNOWN";
  corpus.Add({0, {Software(unknown, rows), addition}});
  // Many directories, as many as fit in the length limit of the inputs (8192
  // bytes: the limit of 254 directories lies far beyond it).
  std::string entries;
  std::vector<SoftwareRow> many;
  for (int i = 0; i < 36; ++i) {
    const std::string name = "P" + std::to_string(i);
    entries += FileEntryRecord('T', name, "DIR\\" + name);
    many.push_back({"", name, "", "", "", "", "", "A" + name});
  }
  corpus.Add({0, {Software(SoftwareFields(), many), AdditionTable(entries, 36)}});
}

void PrismcatSeeds(Corpus& corpus, const fs::path& scratch) {
  const fs::path sample = scratch / "rainbow";
  fs::create_directories(sample);
  if (WriteRainbowSample(sample.string())) {
    const fs::path data = sample / "RBDATA";
    FuzzInput input{
        0,
        {ReadAll(sample / "RAINBOW.CFG"), ReadAll(data / "MAIN.DAT"), ReadAll(data / "PROGS.DAT"),
         ReadAll(data / "PRODUCER.DAT"), ReadAll(data / "TYPES.DAT"), ReadAll(data / "DIRS.DAT"),
         ReadAll(data / "LANGS.DAT")}};
    corpus.Add(input);
    input.Options = 1 | 2;
    input.Files.push_back("old line\r\n\x1A");
    input.Files.push_back("[VORLIK]\r\nGameDir = C:\\OLD\x1A");
    corpus.Add(input);
    input.Options = 4 | (3 << 3);
    corpus.Add(input);
    input.Options = 9 << 3;
    corpus.Add(input);
    input.Options = 0;
    for (const std::string& conditions : ConditionSeeds()) {
      corpus.Add(WithConditions(input, 9, conditions));
    }
  }
  const std::vector<ConfigTable> tables = {
      {"RBDATA\\MAIN.DAT", ""},    {"rbdata\\progs.dat", "40"}, {"RBDATA/PRODUCER.DAT", "42"},
      {"RBDATA\\TYPES.DAT", "10"}, {"RBDATA\\DIRS.DAT", "72"},  {"RBDATA\\LANGS.DAT", "8"},
  };
  const std::string main = MainFile({
      {.Kind = 1,
       .Name = "GAME.Z80",
       .Column11 = 1234,
       .Progs = 1,
       .Producers = 2,
       .Memory = 1,
       .Year = 1985,
       .Progtypes = 1,
       .Languages = 2,
       .Flags = 0x2},
      {.Kind = 4, .Name = "SKIPPED"},
      {.Kind = 0x20, .Name = "X.Y.Z", .Column11 = 10000000, .Progs = 9, .Year = 10000},
      {.Kind = 0, .Name = "ABCDEFGHIJK.", .NameLength = 15, .Languages = 1},
      {.Kind = 0x1F, .Name = ".Z80"},
  });
  const std::string progs = TableFile({"Lantern Moths", std::string(50, 'T')}, 40) +
                            TableRecordBytes("Long length", 40, 200);
  const std::string producers = TableFile({"Hollowmere", std::string("Ze\0ro", 5)}, 42);
  const std::string types = TableFile({"Arcade", "Adventure game"}, 10);
  const std::string dirs =
      TableFile({"C:\\SPECTRUM", "c:\\spectrum", "", std::string(70, 'D')}, 72);
  const std::string langs = TableFile({"German", ""}, 8);
  corpus.Add({0, {RainbowConfigText(tables), main, progs, producers, types, dirs, langs}});
  corpus.Add({1,
              {RainbowConfigText(tables, "\n"), main, progs, producers, types, dirs, langs,
               "old\r\n", "kept"}});
  const std::string tricky =
      "<Path> = before-any-section\r\n"
      "[Options]\r\n<Path>= ignored\r\n"
      "[database]\r\n<mainfile-path>= \"RBDATA\\MAIN.DAT\"\r\n<Recordsize> = 99\r\n"
      "[Database-Progs]\r\n<Path>\r\n=\r\nRB\"DATA\\PRO\"GS.DAT # comment\r\n"
      "<Recordsize>= \" \t+40\"\r\n"
      "[Database-Producers]\r\n<Path> = RBDATA\\PRODUCER.DAT\r\n<Recordsize> = 65578\r\n"
      "[Database-Progtypes]\r\n<Path> = RBDATA\\.\\TYPES.DAT\r\n<Recordsize> = 10\r\n"
      "[Database-Directories]\r\n<Path> = RBDATA\\DIRS.DAT\r\n<Recordsize> = 72\r\n"
      "[Database-Languages]\r\n<Path> = RBDATA\\LANGS.DAT\r\n<Recordsize> = 8\x1A garbage";
  corpus.Add({0, {tricky, main, progs, producers, types, dirs, langs}});
  // The limit of 254 directories, and one more, in records small enough
  // for the length limit of the inputs.
  std::vector<ConfigTable> small_dirs = tables;
  small_dirs[4].RecordSize = "8";
  std::vector<std::string> many;
  for (int i = 0; i < 254; ++i) many.push_back("D" + std::to_string(i));
  many.push_back("d0");
  corpus.Add(
      {0,
       {RainbowConfigText(small_dirs), main, progs, producers, types, TableFile(many, 8), langs}});
  many.push_back("D254");
  corpus.Add(
      {0,
       {RainbowConfigText(small_dirs), main, progs, producers, types, TableFile(many, 8), langs}});
}

void Z80StartSeeds(Corpus& corpus) {
  using namespace std::string_view_literals;
  const std::string tail251(251, 't');
  const std::vector<std::string> lines = {
      "",
      "z80start.exe",
      "z80start.exe ",
      "z80start.exe game.z80",
      "z80start.exe \t  game.z80 -fast  ",
      "\"C:\\My Games\\z80start.exe\" \"My Game.z80\" x",
      "\"C:\\My Games\\z80start.exe",
      "C:\\My\" \"Games\\z80start.exe a",
      "z80start.exe " + tail251,
      "z80start.exe " + tail251 + "u",
      std::string("z80start\0a b\0\0c\"d\\\0e\\\\\""sv),
      std::string("prog name\0\"quoted\"\0trailing\\"sv),
  };
  for (const std::string& line : lines) corpus.Add(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIRECTORY\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path scratch = root / "scratch";
  std::error_code error;
  fs::remove_all(scratch, error);
  Corpus dbfcat(root / "dbfcat");
  Corpus prismcat(root / "prismcat");
  Corpus z80start(root / "z80start");
  DbfcatSeeds(dbfcat, scratch);
  PrismcatSeeds(prismcat, scratch);
  Z80StartSeeds(z80start);
  fs::remove_all(scratch, error);
  if (!dbfcat.Ok() || !prismcat.Ok() || !z80start.Ok()) {
    std::fprintf(stderr, "make_fuzz_seeds: cannot write the seeds into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
