#include "catalog/catalogue_entry.h"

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

// Every column at its capacity with its separator, and the LF: the longest
// line.
static_assert(kMaxCatalogueLine == sizeof(CatalogueEntry) + 1);

// Appends the text of `column` (up to its terminator, at most its capacity)
// with CR, LF and 0x1A blanked, filled with blanks on the right up to
// `Width` (a longer text is written whole), then `separator`; returns the
// position after it.
template <std::size_t Width, std::size_t N>
char* PutColumn(char* out, const char (&column)[N], char separator) {
  static_assert(Width <= N - 1, "a column's width lies within its capacity");
  std::size_t length = 0;
  for (; length < N - 1 && column[length] != '\0'; ++length)
    *out++ = BlankLineBreak(column[length]);
  for (; length < Width; ++length) *out++ = ' ';
  *out++ = separator;
  return out;
}

}  // namespace

std::size_t FormatCatalogueLine(const CatalogueEntry& e, char* line) {
  char* out = line;
  out = PutColumn<36>(out, e.Title, ' ');
  out = PutColumn<4>(out, e.Year, ' ');
  out = PutColumn<36>(out, e.Publisher, ' ');
  out = PutColumn<3>(out, e.Memory, ' ');
  out = PutColumn<0>(out, e.Column5, ' ');
  out = PutColumn<0>(out, e.Column6, ' ');
  out = PutColumn<5>(out, e.Column7, ' ');
  out = PutColumn<12>(out, e.FileName, ' ');
  out = PutColumn<7>(out, e.ProgramType, ' ');
  out = PutColumn<3>(out, e.Column10, ' ');
  out = PutColumn<7>(out, e.Column11, ' ');
  out = PutColumn<0>(out, e.Column12, ' ');
  out = PutColumn<0>(out, e.Column13, ' ');
  out = PutColumn<4>(out, e.Column14, ' ');
  out = PutColumn<2>(out, e.Column15, ' ');
  out = PutColumn<0>(out, e.Column16, ' ');
  out = PutColumn<0>(out, e.Column17, ' ');
  out = PutColumn<0>(out, e.Language, '\r');
  *out++ = '\n';
  return static_cast<std::size_t>(out - line);
}

}  // namespace vorlik
