/*
 * Draws catalogues from a seeded generator and the word lists, and writes them through the
 * builders in fixtures. One Random passes by reference through a whole catalogue, so an added or
 * moved draw changes what is drawn after it. The Warajevo rows and addition records share their
 * names and codes, which is what lets lookups match; LookupCallsOf derives the keys from the
 * finished rows. The Rainbow catalogue is drawn and written in one call, and its records refer to
 * table entries by number.
 */
#include "bench/bench_catalogues.h"

#include <filesystem>
#include <utility>

#include "tools/rainbow_tables.h"
#include "tools/sample_catalogues.h"

namespace vorlik::bench {
namespace {

// A small generator of its own, so that every platform and standard library
// makes the same catalogue.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // SplitMix64: the state advances by a fixed odd step and a copy of it is scrambled. Both rely on
  // unsigned arithmetic wrapping at 64 bits.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to `bound` - 1.
  std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
  // True in `percent` cases of a hundred.
  bool Percent(std::size_t percent) { return Below(100) < percent; }
  // Fisher-Yates from the back: each round fills place i - 1 from the first i items, itself
  // included. A list of zero or one item draws nothing.
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[Below(i)]);
  }

 private:
  std::uint64_t state_;
};

// EntryName cuts three letters from a word, so a shorter word here would make its names too short.
const char* const kTitleWords[] = {
    "Lantern", "Quarry",  "Velvet",  "Circuit", "Tumble",  "Orchard", "Signal",  "Moth",
    "Copper",  "Beetle",  "Mist",    "Gate",    "Quill",   "Tidal",   "Bramble", "Knight",
    "Hollow",  "Ember",   "Glacier", "Rook",    "Saffron", "Tinker",  "Vortex",  "Willow",
    "Zephyr",  "Granite", "Harbour", "Juniper", "Kestrel", "Marble",  "Nimbus",  "Pewter",
};
const char* const kPublisherWords[] = {
    "Hollowmere", "Ferngate", "Northwick", "Brassfield", "Orrin",  "Pixel",
    "Quillon",    "Redmarsh", "Sallow",    "Thornbury",  "Umber",  "Vantor",
    "Wexley",     "Yarrow",   "Ashcombe",  "Bellford",   "Corvid", "Dunmore",
};
const char* const kPublisherSuffixes[] = {"Software", "Games", "Bytes Ltd", "Interactive",
                                          "Soft",     "Micro", "Studio",    "Productions"};
const char* const kProgramTypes[] = {
    "Arcade",      "Adventure", "Strategy", "Puzzle",    "Racing",   "Sports",
    "Shoot-em-up", "Platform",  "Maze",     "Board",     "Card",     "Quiz",
    "Utility",     "Music",     "Graphics", "Education", "Simulate", "Text",
    "Demo",        "Compiler",  "Editor",   "Database",  "Pinball",  "Fighting",
};
// Codes and names pair up by position, and the loop over them takes its length from the codes, so
// both lists must stay equally long.
const char* const kLanguageCodes[] = {"EN", "DE", "SR", "PL", "CZ", "ES", "IT", "NL", "HU", "SK"};
const char* const kLanguageNames[] = {"English", "German",  "Serbian", "Polish",    "Czech",
                                      "Spanish", "Italian", "Dutch",   "Hungarian", "Slovak"};
const char* const kCategories[] = {"ARCADE", "ADVENT", "STRATEG", "PUZZLE", "SPORTS",
                                   "UTILS",  "DEMOS",  "EDUCAT",  "MUSIC",  "MISC"};
// Each character is equally likely, so a letter's repeats are its weight. The draws spell the
// length out as 14, which must follow a change here.
const char* const kFileKinds = "TTTTTTSSSSSSSM";  // mostly tapes, some snapshots, few cartridges

// N comes from the array's type, so a pointer such as kFileKinds fails to compile instead of
// giving a wrong count.
template <typename T, std::size_t N>
constexpr std::size_t CountOf(T (&)[N]) {
  return N;
}

// Fills digits from the right and keeps leading zeros: 35 in three places is "00Z", 36 is "010".
// Digits beyond the width are lost, so 46656 in three places is "000" again.
std::string Base36(std::size_t value, std::size_t width) {
  std::string out(width, '0');
  for (std::size_t i = width; i > 0 && value > 0; --i) {
    out[i - 1] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
    value /= 36;
  }
  return out;
}

// Two to four words of at most seven letters, perhaps with a digit from 2 to 5: at the longest 4 *
// 7 + 3 + 2 = 33 characters, within the 40 that the Rainbow titles table allows.
std::string Title(Random& random) {
  std::string title = kTitleWords[random.Below(CountOf(kTitleWords))];
  const std::size_t words = 1 + random.Below(3);
  for (std::size_t i = 0; i < words; ++i) {
    title += ' ';
    title += kTitleWords[random.Below(CountOf(kTitleWords))];
  }
  if (random.Percent(20)) {
    title += ' ';
    title += std::to_string(2 + random.Below(4));
  }
  return title;
}

// The word changes with every index and the suffix after every 18, so 20 gives "Northwick Games
// 20". The pairs repeat after 144; the index at the end keeps the names distinct.
std::string Publisher(std::size_t index) {
  return std::string(kPublisherWords[index % CountOf(kPublisherWords)]) + " " +
         kPublisherSuffixes[(index / CountOf(kPublisherWords)) % CountOf(kPublisherSuffixes)] +
         " " + std::to_string(index);
}

// 200 distinct directories (fewer than the 254 a catalogue may hold), some
// of them written in small letters as a second spelling of the same one.
std::string Directory(Random& random) {
  const std::size_t category = random.Below(CountOf(kCategories));
  const std::size_t group = random.Below(20);
  std::string directory =
      std::string("GAMES\\") + kCategories[category] + "\\" + static_cast<char>('A' + group);
  if (random.Percent(10)) {
    for (char& c : directory)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return directory;
}

// The 8-character base name and the 9th compared character of program `index`.
std::string EntryName(std::size_t index, Random& random) {
  std::string name = kTitleWords[index % CountOf(kTitleWords)];
  // Index 33 takes "Quarry" and gives "Qua0000X". The words repeat after 32, so it is the five
  // digits that tell programs apart, up to 36^5 of them.
  name = name.substr(0, 3) + Base36(index, 5);
  if (random.Percent(15)) {
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name + ' ';
}

}  // namespace

WarajevoCatalogue MakeWarajevoCatalogue(std::size_t records) {
  // The size is part of the seed, so a smaller catalogue is not the beginning of a larger one.
  Random random(0x5EED0000u + records);
  WarajevoCatalogue catalogue;
  const std::size_t publishers = records / 20 + 1;
  const std::size_t types = CountOf(kProgramTypes);
  const std::size_t languages = CountOf(kLanguageCodes);

  std::vector<std::string> codes;
  for (std::size_t i = 0; i < publishers; ++i)
    codes.push_back(fixtures::CodeRecord('P', Base36(i, 3), Publisher(i)));
  for (std::size_t i = 0; i < types; ++i)
    codes.push_back(fixtures::CodeRecord('V', Base36(i, 2), kProgramTypes[i]));
  for (std::size_t i = 0; i < languages; ++i)
    codes.push_back(fixtures::CodeRecord('J', kLanguageCodes[i], kLanguageNames[i]));
  // Codes and file entries are shuffled separately, so that the codes stay in front.
  random.Shuffle(codes);

  // One file entry per program, then more: further files of the same
  // programs under another kind, and files no program names.
  const std::size_t total = records + records / 5;
  // For 5000 records there are 251 + 24 + 10 = 285 codes, which leaves 6000 - 285 - 5000 = 715
  // extra entries. For 100 records, 40 codes and 100 entries already exceed 120; the test then
  // gives 0 where the unsigned subtraction would wrap.
  const std::size_t extra = total > codes.size() + records ? total - codes.size() - records : 0;
  std::vector<std::string> names;
  std::vector<std::string> entries;
  for (std::size_t i = 0; i < records; ++i) {
    names.push_back(EntryName(i, random));
    entries.push_back(
        fixtures::FileEntryRecord(kFileKinds[random.Below(14)], names.back(), Directory(random)));
  }
  for (std::size_t i = 0; i < extra; ++i) {
    // Indexes from `records` up belong to no row, so their names are never looked up.
    const std::string name =
        random.Percent(50) ? names[random.Below(records)] : EntryName(records + i, random);
    entries.push_back(
        fixtures::FileEntryRecord(kFileKinds[random.Below(14)], name, Directory(random)));
  }
  random.Shuffle(entries);
  for (const std::string& record : codes) catalogue.AdditionRecords += record;
  for (const std::string& record : entries) catalogue.AdditionRecords += record;
  catalogue.AdditionCount = static_cast<std::uint32_t>(codes.size() + entries.size());

  const char* const computers[] = {"48  ", "48  ", "128 ", "+2  ", "+3  ", "128K"};
  for (std::size_t i = 0; i < records; ++i) {
    fixtures::SoftwareRow row;
    // Drops the blank in ninth place; Tape keeps it, because the lookup compares all nine
    // characters.
    row.Short = names[i].substr(0, 8);
    row.Title = Title(random);
    // Codes that the table lacks: a few publishers and types, and blank or
    // unknown languages that fall back to English.
    row.Publisher = random.Percent(2) ? "ZZZ" : Base36(random.Below(publishers), 3);
    // The types run from "00" to "0N", so "ZZ" is never among them.
    row.Type = random.Percent(1) ? "ZZ" : Base36(random.Below(types), 2);
    row.Language = random.Percent(3) ? (random.Percent(50) ? "" : "XX")
                                     : kLanguageCodes[random.Below(languages)];
    row.Year = random.Percent(5) ? "" : std::to_string(1982 + random.Below(14));
    row.Computer = computers[random.Below(CountOf(computers))];
    // A blank TRAKA names no file entry.
    row.Tape = random.Percent(1)
                   ? "A"
                   : std::string(1, static_cast<char>('A' + random.Below(26))) + names[i];
    catalogue.Rows.push_back(row);
  }
  return catalogue;
}

// Row i has its four lookups from place 4 * i on. Blank keys are kept here; a caller that wants
// only lookups reaching the table must drop them.
std::vector<AdditionLookupCall> LookupCallsOf(const WarajevoCatalogue& catalogue) {
  std::vector<AdditionLookupCall> lookups;
  for (const fixtures::SoftwareRow& row : catalogue.Rows) {
    lookups.push_back({'P', fixtures::Padded(row.Publisher, 4)});
    lookups.push_back({'V', fixtures::Padded(row.Type, 4)});
    lookups.push_back({'J', fixtures::Padded(row.Language, 4)});
    // The letter in front of the file name is not part of the key: "CQua0000X " gives "Qua0000X ".
    // Padding first gives the key its nine characters even when Tape is only "A".
    lookups.push_back({0, fixtures::Padded(row.Tape, 10).substr(1)});
  }
  return lookups;
}

bool WriteWarajevoCatalogue(const WarajevoCatalogue& catalogue, const std::string& directory) {
  return fixtures::WriteFileBytes(directory + "/SOFTWARE.DBF",
                                  fixtures::SoftwareTable(catalogue.Rows)) &&
         fixtures::WriteFileBytes(
             directory + "/ADDITION.DBF",
             fixtures::AdditionTable(catalogue.AdditionRecords, catalogue.AdditionCount));
}

bool WriteRainbowCatalogue(std::size_t records, const std::string& directory) {
  Random random(0x7A1B0000u + records);
  // Progs is a 16-bit number counted from 1, so the titles stop at 60000, below 65535, and larger
  // catalogues use titles more than once.
  const std::size_t progs = records < 60000 ? records : 60000;
  const std::size_t producers = records / 20 + 1;
  const std::size_t types = CountOf(kProgramTypes);
  const std::size_t languages = CountOf(kLanguageNames);

  std::vector<std::string> titles;
  for (std::size_t i = 0; i < progs; ++i) titles.push_back(Title(random));
  std::vector<std::string> publishers;
  for (std::size_t i = 0; i < producers; ++i) publishers.push_back(Publisher(i));
  std::vector<std::string> type_texts(kProgramTypes, kProgramTypes + types);
  std::vector<std::string> directories;
  for (const char* category : kCategories)
    for (char group = 'A'; group < 'A' + 20; ++group)
      directories.push_back(std::string("C:\\SPECTRUM\\") + category + "\\" + group);
  std::vector<std::string> language_texts(kLanguageNames, kLanguageNames + languages);
  language_texts.push_back("");  // an empty entry falls back to English

  // A number from 1 to `count`, now and then 0 (none) or past the end.
  auto entry = [&random](std::size_t count) -> std::uint16_t {
    // For a count of 24 the numbers past the end are 25 to 29. The count must not be 0, because
    // Below divides by it.
    if (random.Percent(2)) return 0;
    if (random.Percent(1)) return static_cast<std::uint16_t>(count + 1 + random.Below(5));
    return static_cast<std::uint16_t>(1 + random.Below(count));
  };
  const char* const extensions[] = {".TAP", ".TAP", ".Z80", ".MDR", ""};
  const std::uint8_t skipped[] = {0x04, 0x07, 0x1F, 0x24, 0xE7};
  const std::uint8_t converted[] = {0x00, 0x01, 0x02, 0x03, 0x20};
  std::string main_file;
  main_file.reserve(records * 256);
  for (std::size_t i = 0; i < records; ++i) {
    fixtures::MainRow row;
    // The 5 in these draws is the length of skipped, converted and extensions; it must follow a
    // change to them.
    row.Kind = random.Percent(2) ? skipped[random.Below(5)] : converted[random.Below(5)];
    row.Name = EntryName(i, random).substr(0, 8) + extensions[random.Below(5)];
    row.Column11 = random.Percent(1) ? 100000000u : static_cast<std::uint32_t>(random.Below(50000));
    // Steps by a prime so that neighbouring records name distant titles: with 5000 titles, records
    // 0, 1 and 2 take entries 1, 2920 and 839. The 1 added keeps clear of 0, which means none.
    row.Progs = static_cast<std::uint16_t>(1 + (i * 7919) % progs);
    row.Producers = entry(producers);
    row.Memory = static_cast<std::uint8_t>(random.Below(6));
    row.Year = random.Percent(5) ? 0 : static_cast<std::uint16_t>(1982 + random.Below(14));
    row.Progtypes = entry(types);
    // The size includes the empty text added last, so number 11 names it.
    row.Languages = entry(language_texts.size());
    row.Flags = random.Percent(30) ? 1u << random.Below(12) : 0u;
    main_file += fixtures::MainRecordBytes(row);
  }

  // The widths here must equal those passed to TableFile below.
  const std::string config = fixtures::RainbowConfigText({
      {"RBDATA\\MAIN.DAT", ""},
      {"RBDATA\\PROGS.DAT", "40"},
      {"RBDATA\\PRODUCER.DAT", "40"},
      {"RBDATA\\TYPES.DAT", "12"},
      {"RBDATA\\DIRS.DAT", "72"},
      {"RBDATA\\LANGS.DAT", "8"},
  });
  std::error_code error;
  std::filesystem::create_directories(directory + "/RBDATA", error);
  // create_directories also returns false for a directory that already exists, so only the error
  // code shows a failure.
  if (error) return false;
  // The first write that fails ends the chain; files written before it stay.
  return fixtures::WriteFileBytes(directory + "/RAINBOW.CFG", config) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/MAIN.DAT", main_file) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/PROGS.DAT",
                                  fixtures::TableFile(titles, 40)) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/PRODUCER.DAT",
                                  fixtures::TableFile(publishers, 40)) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/TYPES.DAT",
                                  fixtures::TableFile(type_texts, 12)) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/DIRS.DAT",
                                  fixtures::TableFile(directories, 72)) &&
         fixtures::WriteFileBytes(directory + "/RBDATA/LANGS.DAT",
                                  fixtures::TableFile(language_texts, 8));
}

}  // namespace vorlik::bench
