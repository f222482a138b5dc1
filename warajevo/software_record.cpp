#include "warajevo/software_record.h"

#include <cstring>
#include <string_view>

#include "catalog/catalogue_output.h"
#include "catalog/progress.h"
#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "warajevo/addition_table.h"
#include "warajevo/dbfcat_state.h"

namespace vorlik {
namespace {

// The raw bytes of a known field in the current record.
std::string_view Field(const DbfcatState& state, FieldIndex index) {
  const KnownField& field = state.Fields[index];
  return {reinterpret_cast<const char*>(state.Record) + field.Offset, field.Length};
}

std::string_view AdditionBytes(const DbfcatState& state, std::size_t start, std::size_t length) {
  return {reinterpret_cast<const char*>(state.Held.Current) + start, length};
}

// A code column becomes the code's text when ADDITION.DBF knows the code.
template <std::size_t N>
bool ReplaceCode(DbfcatState& state, AdditionLookup lookup, char (&column)[N],
                 std::size_t max_length = N - 1) {
  if (!LookupAddition(state, lookup, column)) return false;
  SetColumn(column, AdditionBytes(state, kCodeTextStart, kAdditionRecordSize - kCodeTextStart),
            max_length);
  return true;
}

const char* ExtensionOf(unsigned char kind) {
  switch (kind) {
    case 'T':
      return ".TAP";
    case 'S':
      return ".Z80";
    default:
      return ".MDR";
  }
}

// The directory of the matched file entry, without its trailing blanks (the
// first character always stays), goes to the game directories when it has
// two characters or more.
void OfferDirectory(const DbfcatState& state) {
  const char* directory = reinterpret_cast<const char*>(state.Held.Current) + kDirectoryStart;
  std::size_t length = kDirectoryLength;
  while (length > 1 && directory[length - 1] == ' ') --length;
  length = strnlen(directory, length);
  if (length >= 2) AddGameDir(std::string_view(directory, length));
}

// The file entry's key is TRAKA without its first character.
std::string_view FileEntryKey(const CatalogueEntry& entry) {
  return entry.FileName[0] == '\0' ? std::string_view() : std::string_view(entry.FileName + 1);
}

void SetFileEntry(DbfcatState& state, CatalogueEntry& entry) {
  if (!LookupAddition(state, AdditionLookup::kFileEntry, FileEntryKey(entry))) {
    entry.FileName[0] = '\0';
    return;
  }
  SetColumn(entry.FileName, AdditionBytes(state, kEntryNameStart, kEntryNameLength));
  std::strcat(entry.FileName, ExtensionOf(state.Held.Current[kAdditionKind]));
  for (char* c = entry.FileName; *c != '\0'; ++c) *c = AsciiUpper(*c);
  OfferDirectory(state);
}

void SetMemory(CatalogueEntry& entry) {
  const std::string_view memory = entry.Memory;
  const bool big = memory == "128 " || memory == "+2  " || memory == "+3  ";
  SetColumn(entry.Memory, big ? "128" : " 48");
}

}  // namespace

void ConvertSoftwareRecord(DbfcatState& state) {
  CatalogueEntry& entry = Catalogue().Entry;

  ++state.RecordCount;
  SetColumn(entry.Title, Field(state, kPunoime), 30);
  SetColumn(entry.Year, Field(state, kGodiste), 4);
  SetColumn(entry.Publisher, Field(state, kProizvodj), 4);
  SetColumn(entry.Memory, Field(state, kKompjuter), 4);
  SetColumn(entry.FileName, Field(state, kTraka), 10);
  SetColumn(entry.ProgramType, Field(state, kVrsta), 4);
  SetColumn(entry.Language, Field(state, kMaterjezik), 4);

  // The file entry lies anywhere in a table of many megabytes: its slot is
  // fetched while the progress line goes to the system, its record while
  // the codes are looked up.
  const std::string_view file_key = FileEntryKey(entry);
  const AdditionIndex& index = state.Held.Index;
  index.PrefetchSlot(AdditionLookup::kFileEntry, file_key);
  ShowProgress(state.RecordCount);
  index.PrefetchRecord(AdditionLookup::kFileEntry, file_key);

  ReplaceCode(state, AdditionLookup::kPublisher, entry.Publisher);
  ReplaceCode(state, AdditionLookup::kProgramType, entry.ProgramType);
  // The language column keeps three characters of the code's text.
  if (!ReplaceCode(state, AdditionLookup::kLanguage, entry.Language, 3)) {
    SetColumn(entry.Language, "Eng");
  }
  SetFileEntry(state, entry);
  SetMemory(entry);
  WriteCatalogueLine();
}

}  // namespace vorlik
