/*
 * Composes two related DBF tables in memory and then writes them as whole files, using the byte
 * helpers defined here. The software rows refer to the second table through publisher, type and
 * language codes and through the tape reference, so the two lists have to be edited together. The
 * choice of saving program changes only the header end and the added fields; the base rows are the
 * same in both forms.
 */
#include <fstream>
#include <sstream>
#include <utility>

#include "tools/sample_catalogues.h"
#include "tools/warajevo_tables.h"

namespace vorlik::fixtures {

// An empty file counts as success and gives empty bytes, because only the input stream's state is
// tested at the end. If the file cannot be opened, bytes is left as it was.
bool ReadFileBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream out;
  out << in.rdbuf();
  bytes = out.str();
  return !in.bad();
}

// Replaces any earlier content. A failed open leaves the stream in a failed state, so the final
// test covers that case too. The directory must already exist.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteWarajevoSample(const std::string& directory, WarajevoSavedBy saved_by) {
  const bool by_dbase = saved_by == WarajevoSavedBy::kDbaseProgram;
  const HeaderEnd end = by_dbase ? HeaderEnd::kDbase : HeaderEnd::kWarajevo;
  // Programs: title, publisher code, type code, year, computer, language
  // code and the tape reference whose characters after the first name the
  // file entry.
  const std::vector<SoftwareRow> rows = {
      {"LUNORCH", "Lunar Orchard", "FG", "ARC", "1984", "48  ", "EN", "ALUNORCH  "},
      {"COPPER", "Copper Beetle Rally", "NW", "RAC", "1986", "128 ", "EN", "Acopperb  "},
      {"MISTGATE", "The Mist Gate", "FG", "ADV", "1985", "+2  ", "SR", "BMISTGATE "},
      {"QUILLS", "Seven Quills of Osk", "ZZ", "ADV", "1987", "48  ", "XX", "BQUILLS   "},
      {"TIDAL", "Tidal Clockwork", "NW", "PUZ", "    ", "+3  ", "DE", "Ctidal    "},
      {"HOLLOW", "Hollow Lantern", "OB", "ARC", "1983", "128K", "  ", "C         "},
      {"BRAMBLE", "Bramble Knight II", "OB", "ACT", "1988", "48  ", "EN", "DBRAMBLE  "},
  };
  // The collector's notes, in a field that DBFCAT does not know and skips.
  std::vector<AddedField> notes;
  // One note for each software row, in the same order; the empty one becomes blanks.
  if (by_dbase) {
    AddedField note;
    note.Field = DbaseField{"BILJESKA", 12};
    note.Texts = {"have it", "box damaged", "want", "", "copy 2", "loads badly", "have it"};
    notes.push_back(std::move(note));
  }
  std::string software = SoftwareTable(rows, end, notes);
  // The fourth record is marked deleted; it is converted all the same.
  const std::size_t header_length = by_dbase ? 32 + 15 * 32 + 1 : 482;
  // 150 is one flag byte plus 149 bytes of fields, and the added note takes 12 more. Both lengths
  // must follow any change to the field list.
  const std::size_t record_length = by_dbase ? 150 + 12 : 150;
  // A record starts with its flag byte, so this is offset 482 + 3 * 150 = 932, or 513 + 3 * 162 =
  // 999 with the added field.
  software[header_length + 3 * record_length] = '*';

  std::string records;
  // The codes ZZ and XX of the fourth software row have no record here.
  records += CodeRecord('P', "FG", "Ferngate Software");
  records += CodeRecord('P', "NW", "Northwick Bytes Ltd");
  records += CodeRecord('P', "OB", "Orrin & Brae Interactive Entertainment Co");
  records += CodeRecord('V', "ARC", "Arcade");
  records += CodeRecord('V', "RAC", "Racing game");
  records += CodeRecord('V', "ADV", "Adventure");
  records += CodeRecord('V', "PUZ", "Puzzle");
  records += CodeRecord('V', "ACT", "Action");
  records += CodeRecord('J', "EN", "English");
  records += CodeRecord('J', "SR", "Serbian");
  records += CodeRecord('J', "DE", "German");
  records += FileEntryRecord('T', "LUNORCH", "GAMES\\ARCADE");
  records += FileEntryRecord('S', "copperb", "games\\racing");
  records += FileEntryRecord('M', "MISTGATE", "GAMES\\ADVENT");
  records += FileEntryRecord('T', "QUILLS", "Games\\Advent");
  records += FileEntryRecord('Z', "tidal", "IGNORED\\KIND");
  records += FileEntryRecord('S', "tidal", "GAMES\\PUZZLE");
  records += FileEntryRecord('T', "BRAMBLE", "G");
  // A second entry of the same name is never reached.
  records += FileEntryRecord('S', "LUNORCH", "GAMES\\DUPLICATE");

  // Where each file came from, in a field added after the known one.
  std::vector<AddedField> sources;
  if (by_dbase) {
    AddedField source;
    source.Field = DbaseField{"IZVOR", 8};
    // The eleven empty texts stand against the eleven code records, so "tape" and "disk" fall on
    // the first two file entries; later records get blanks.
    source.Texts = {"", "", "", "", "", "", "", "", "", "", "", "tape", "disk"};
    sources.push_back(std::move(source));
  }
  // 19 is the number of records appended above, 11 codes and 8 file entries, and must change with
  // them.
  const std::string addition = AdditionTable(records, 19, end, sources);
  return WriteFileBytes(directory + "/SOFTWARE.DBF", software) &&
         WriteFileBytes(directory + "/ADDITION.DBF", addition);
}

bool WriteWarajevoSample(const std::string& directory) {
  return WriteWarajevoSample(directory, WarajevoSavedBy::kWarajevo);
}

}  // namespace vorlik::fixtures
