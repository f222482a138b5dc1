/*
 * Turns the raw bytes in Prismcat().MainRecord into one catalogue line: decode, look up the texts,
 * format the numbers, write. The caller must have filled that buffer first, since record.NameText
 * points into it until SplitFileName has run. The shared catalogue entry is overwritten by each
 * record.
 */
#include "rainbow/convert_record.h"

#include "catalog/catalogue_output.h"
#include "catalog/progress.h"
#include "catalog/text_column.h"
#include "rainbow/lookup_tables.h"
#include "rainbow/main_record.h"
#include "rainbow/prismcat_state.h"
#include "rainbow/record_columns.h"

namespace vorlik {

void ConvertMainRecord() {
  PrismcatState& state = Prismcat();
  ++state.RecordCount;
  ShowProgress(state.RecordCount);

  const MainRecord record = ReadMainRecord(state.MainRecord);
  CatalogueEntry& entry = Catalogue().Entry;
  FetchTableText(kProgsTable, record.ProgsIndex, entry.Title, 36);
  FetchTableText(kProducersTable, record.ProducersIndex, entry.Publisher, 36);
  FetchTableText(kProgtypesTable, record.ProgtypesIndex, entry.ProgramType, 7);
  FetchTableText(kLanguagesTable, record.LanguagesIndex, entry.Language, 3);
  // Entry number 0, or one past the table's end, leaves the column empty, and this gives it a
  // default.
  if (entry.Language[0] == '\0') SetColumn(entry.Language, "Eng");
  FormatYear(record.YearNumber, entry.Year);
  FormatMemory(record.MemoryCode, entry.Memory);
  FormatColumn13(record.Flags, entry.Column13);
  SplitFileName(record.NameText, record.NameLength, entry.FileName);
  FormatColumn11(record.Column11Number, entry.Column11);
  WriteCatalogueLine();
}

}  // namespace vorlik
