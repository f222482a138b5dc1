// The catalogue entry: the 18 text columns of one catalogue line.
#pragma once

#include <cstddef>

namespace vorlik {

// Each column holds a zero-terminated text; the array sizes are the
// capacities plus one for the terminator.
struct CatalogueEntry {
  char Title[37];
  char Year[5];
  char Publisher[37];
  char Memory[5];
  char Column5[2];
  char Column6[2];
  char Column7[6];
  char FileName[13];
  char ProgramType[8];
  char Column10[4];
  char Column11[8];
  char Column12[2];
  char Column13[2];
  char Column14[5];
  char Column15[3];
  char Column16[2];
  char Column17[2];
  char Language[5];
};

// The longest line that the capacities allow, CR LF included.
inline constexpr std::size_t kMaxCatalogueLine = 149;
// The room a line is formatted in: the longest line, and behind it the
// longest column's capacity. Each column is copied at its whole capacity,
// and what that puts past the line is never part of it.
inline constexpr std::size_t kCatalogueLineRoom = kMaxCatalogueLine + 36;

// Gives the twelve constant columns and the default language their start values.
void SetCatalogueDefaults(CatalogueEntry& entry);

// Formats `entry` as one catalogue line, CR LF included, into `line`
// (room for kCatalogueLineRoom bytes); returns the line's length.
std::size_t FormatCatalogueLine(const CatalogueEntry& entry, char* line);

}  // namespace vorlik
