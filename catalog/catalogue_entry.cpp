#include "catalog/catalogue_entry.h"

#include <cstring>

#include "catalog/text_column.h"

namespace vorlik {

void SetCatalogueDefaults(CatalogueEntry& entry) {
  SetColumn(entry.Column5, "1");
  SetColumn(entry.Column6, " ");
  SetColumn(entry.Column7, "     ");
  SetColumn(entry.Column10, "255");
  SetColumn(entry.Column11, "      0");
  SetColumn(entry.Column12, " ");
  SetColumn(entry.Column13, " ");
  SetColumn(entry.Column14, "   0");
  SetColumn(entry.Column15, "-1");
  SetColumn(entry.Column16, " ");
  SetColumn(entry.Column17, " ");
  SetColumn(entry.Language, "Eng");
}

namespace {

// Appends `text` with its line breaks blanked, filled with blanks on the
// right up to `width` (a longer text is written whole), then `separator`
// unless it is NUL.
char* PutColumn(char* out, const char* text, std::size_t width, char separator) {
  std::size_t n = 0;
  for (; text[n] != '\0'; ++n) *out++ = BlankLineBreak(text[n]);
  while (n < width) {
    *out++ = ' ';
    ++n;
  }
  if (separator != '\0') *out++ = separator;
  return out;
}

}  // namespace

std::size_t FormatCatalogueLine(const CatalogueEntry& e, char* line) {
  char* out = line;
  out = PutColumn(out, e.Title, 36, ' ');
  out = PutColumn(out, e.Year, 4, ' ');
  out = PutColumn(out, e.Publisher, 36, ' ');
  out = PutColumn(out, e.Memory, 3, ' ');
  out = PutColumn(out, e.Column5, 0, ' ');
  out = PutColumn(out, e.Column6, 0, ' ');
  out = PutColumn(out, e.Column7, 5, ' ');
  out = PutColumn(out, e.FileName, 12, ' ');
  out = PutColumn(out, e.ProgramType, 7, ' ');
  out = PutColumn(out, e.Column10, 3, ' ');
  out = PutColumn(out, e.Column11, 7, ' ');
  out = PutColumn(out, e.Column12, 0, ' ');
  out = PutColumn(out, e.Column13, 0, ' ');
  out = PutColumn(out, e.Column14, 4, ' ');
  out = PutColumn(out, e.Column15, 2, ' ');
  out = PutColumn(out, e.Column16, 0, ' ');
  out = PutColumn(out, e.Column17, 0, ' ');
  out = PutColumn(out, e.Language, 0, '\r');
  *out++ = '\n';
  return static_cast<std::size_t>(out - line);
}

}  // namespace vorlik
