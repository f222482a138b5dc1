#include "catalog/catalogue_entry.h"

#include <bit>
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
static_assert(kCatalogueLineRoom == kMaxCatalogueLine + kLongestColumn);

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

// The entry's bytes with room behind them: a column's text is measured by
// whole groups of sixteen bytes where the machine has 16-byte vectors, and
// a group may reach past the column and past the entry's last byte.
constexpr std::size_t kVectorBytes = 16;
struct PaddedEntry {
  explicit PaddedEntry(const CatalogueEntry& entry) { std::memcpy(Bytes, &entry, sizeof entry); }
  char Bytes[sizeof(CatalogueEntry) + kVectorBytes] = {};
};

// The length of the text in the `Capacity` bytes at `text`: up to its
// first NUL, at most `Capacity`. With vectors, each group of sixteen gives
// the places of its NULs at once; `text` then has its bytes up to the end
// of the last group that the capacity reaches.
template <std::size_t Capacity>
std::size_t ColumnLength(const char* text) {
#if defined(__SSE2__)
  static_assert(Capacity < 64);
  const __m128i nul = _mm_setzero_si128();
  // A mark at the capacity itself ends the text there when no NUL comes first.
  std::uint64_t marks = std::uint64_t{1} << Capacity;
  for (std::size_t at = 0; at < Capacity; at += kVectorBytes) {
    const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, nul)));
    marks |= std::uint64_t{nuls} << at;
  }
  return static_cast<std::size_t>(std::countr_zero(marks));
#else
  return TextLength(text, Capacity);
#endif
}

// Appends the text of `column` (up to its terminator, at most its capacity),
// filled with blanks on the right up to `Width` (a longer text is written
// whole), then `separator`; returns the position after it. The text is
// read from the padded copy of `entry`, the entry that holds `column`.
// CR, LF and 0x1A are blanked afterwards, over the whole line.
template <std::size_t Width, std::size_t N>
char* PutColumn(char* out, const CatalogueEntry& entry, const PaddedEntry& padded,
                const char (&column)[N], char separator) {
  constexpr std::size_t kCapacity = N - 1;
  static_assert(Width <= kCapacity && kCapacity <= kLongestColumn);
  const char* text = padded.Bytes + (column - reinterpret_cast<const char*>(&entry));
  std::memcpy(out, text, kCapacity);
  const std::size_t length = ColumnLength<kCapacity>(text);
  if constexpr (Width > 0) std::memset(out + length, ' ', Width);
  out += length > Width ? length : Width;
  *out++ = separator;
  return out;
}

}  // namespace

std::size_t FormatCatalogueLine(const CatalogueEntry& e, char* line) {
  const PaddedEntry padded(e);
  char* out = line;
  out = PutColumn<36>(out, e, padded, e.Title, ' ');
  out = PutColumn<4>(out, e, padded, e.Year, ' ');
  out = PutColumn<36>(out, e, padded, e.Publisher, ' ');
  out = PutColumn<3>(out, e, padded, e.Memory, ' ');
  out = PutColumn<0>(out, e, padded, e.Column5, ' ');
  out = PutColumn<0>(out, e, padded, e.Column6, ' ');
  out = PutColumn<5>(out, e, padded, e.Column7, ' ');
  out = PutColumn<12>(out, e, padded, e.FileName, ' ');
  out = PutColumn<7>(out, e, padded, e.ProgramType, ' ');
  out = PutColumn<3>(out, e, padded, e.Column10, ' ');
  out = PutColumn<7>(out, e, padded, e.Column11, ' ');
  out = PutColumn<0>(out, e, padded, e.Column12, ' ');
  out = PutColumn<0>(out, e, padded, e.Column13, ' ');
  out = PutColumn<4>(out, e, padded, e.Column14, ' ');
  out = PutColumn<2>(out, e, padded, e.Column15, ' ');
  out = PutColumn<0>(out, e, padded, e.Column16, ' ');
  out = PutColumn<0>(out, e, padded, e.Column17, ' ');
  out = PutColumn<0>(out, e, padded, e.Language, ' ');
  // Every byte so far is a column's or a separator (a blank).
  const std::size_t length = static_cast<std::size_t>(out - line) - 1;
  BlankLineBreaks(line, length);
  line[length] = '\r';
  line[length + 1] = '\n';
  return length + 2;
}

}  // namespace vorlik
