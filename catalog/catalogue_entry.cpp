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

// Every column at its capacity with its separator, and the LF: the room
// that PutColumn's whole-capacity copies need.
static_assert(kMaxCatalogueLine == sizeof(CatalogueEntry) + 1);

// Appends the text of `column`, filled with blanks on the right up to
// `Width` (a longer text is written whole), then `separator`; returns the
// position after it. The text's length is the first terminator's position;
// then one pass over the column's whole capacity copies each byte before it
// with CR, LF and 0x1A blanked and turns every byte from it on into a
// blank. Both loops have a fixed length and no early exit, so the compiler
// turns them into vector code; only the advance depends on the text. The
// bytes written past the advance are overwritten by what follows, and the
// line buffer has room for every column at its capacity.
template <std::size_t Width, std::size_t N>
char* PutColumn(char* out, const char (&column)[N], char separator) {
  // Byte-sized positions keep every lane of the vector code one byte wide.
  static_assert(N <= 256, "a column's positions fit a byte");
  constexpr std::uint8_t kCapacity = N - 1;
  static_assert(Width <= kCapacity, "a column's width lies within its capacity");
  std::uint8_t length = kCapacity;
  for (std::uint8_t i = 0; i < kCapacity; ++i) {
    const std::uint8_t end = column[i] == '\0' ? i : kCapacity;
    length = end < length ? end : length;
  }
  // Built apart from `out`, which the compiler could not otherwise tell
  // from the entry.
  char text[kCapacity];
  for (std::uint8_t i = 0; i < kCapacity; ++i) {
    const char c = column[i];
    const bool keep = (i < length) & (c != '\r') & (c != '\n') & (c != '\x1a');
    text[i] = keep ? c : ' ';
  }
  std::memcpy(out, text, kCapacity);
  out += length > Width ? length : Width;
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
