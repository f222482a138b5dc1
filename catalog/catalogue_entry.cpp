#include "catalog/catalogue_entry.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Blanks CR, LF and 0x1A in the `length` bytes at `text`. A line's bytes
// are printable almost always: where the machine has 16-byte vectors, each
// sixteen are first tested for a control character of any kind (one
// unsigned compare), and only a group that has one is gone through byte by
// byte. The last group overlaps the one before it; blanking twice changes
// nothing.
void BlankLineBreaks(char* text, std::size_t length) {
  std::size_t done = 0;
#if defined(__SSE2__)
  if (length >= 16) {
    const __m128i highest_control = _mm_set1_epi8(0x1F);
    auto blank_group = [text, highest_control](std::size_t at) {
      const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      // A byte is a control character when its unsigned minimum with 0x1F is itself.
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(group, highest_control), group);
      if (_mm_movemask_epi8(control) == 0) return;
      for (std::size_t i = at; i < at + 16; ++i) text[i] = BlankLineBreak(text[i]);
    };
    for (; done + 16 <= length; done += 16) blank_group(done);
    if (done < length) blank_group(length - 16);
    return;
  }
#endif
  for (; done < length; ++done) text[done] = BlankLineBreak(text[done]);
}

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
  // Every byte so far is a column's or a separator (a blank).
  const std::size_t length = static_cast<std::size_t>(out - room) - 1;
  BlankLineBreaks(room, length);
  room[length] = '\r';
  room[length + 1] = '\n';
  std::memcpy(line, room, kMaxCatalogueLine);
  return length + 2;
}

}  // namespace vorlik
