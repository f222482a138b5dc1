#include "catalog/catalogue_entry.h"

#include <cstdint>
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

// Every column at its capacity with its separator, and the LF: the longest
// line.
static_assert(kMaxCatalogueLine == sizeof(CatalogueEntry) + 1);

// The line is put together in a buffer with room behind it: a column's text
// is copied at its whole capacity and its blanks are stored at their
// longest, both with lengths fixed at compile time, and whatever that puts
// past the column is overwritten by the columns that follow. Only the
// advance depends on the text, so a line costs a few dozen stores instead
// of a test and a store per byte.
constexpr std::size_t kLongestColumn = sizeof(CatalogueEntry::Title) - 1;
constexpr std::size_t kLineRoom = kMaxCatalogueLine + kLongestColumn;

// Appends the text of `column` (up to its terminator, at most its capacity),
// filled with blanks on the right up to `Width` (a longer text is written
// whole), then `separator`; returns the position after it. CR, LF and 0x1A
// are blanked afterwards, over the whole line.
template <std::size_t Width, std::size_t N>
char* PutColumn(char* out, const char (&column)[N], char separator) {
  constexpr std::size_t kCapacity = N - 1;
  static_assert(Width <= kCapacity && kCapacity <= kLongestColumn);
  std::memcpy(out, column, kCapacity);
  const std::size_t length = TextLength(column, kCapacity);
  if constexpr (Width > 0) std::memset(out + length, ' ', Width);
  out += length > Width ? length : Width;
  *out++ = separator;
  return out;
}

}  // namespace

std::size_t FormatCatalogueLine(const CatalogueEntry& e, char* line) {
  char room[kLineRoom];
  char* out = room;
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
  out = PutColumn<0>(out, e.Language, ' ');
  // Every byte so far is a column's or a separator (a blank): one pass,
  // which the compiler turns into vector code, blanks the line breaks.
  const std::size_t length = static_cast<std::size_t>(out - room) - 1;
  for (std::size_t i = 0; i < length; ++i) room[i] = BlankLineBreak(room[i]);
  room[length] = '\r';
  room[length + 1] = '\n';
  std::memcpy(line, room, kMaxCatalogueLine);
  return length + 2;
}

}  // namespace vorlik
