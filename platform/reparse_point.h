// Which reparse points on Windows an output is refused through.
//
// NTFS marks a symbolic link or a junction as a reparse point whose tag is
// a name surrogate: opening it opens another file, named by the link. A
// link shipped in a catalogue folder could so make a run write into a file
// of the user's elsewhere, so the outputs are not opened through one, as
// on POSIX. Other reparse points (cloud placeholders, deduplicated files)
// are the file itself with its data kept elsewhere, and open as any file.
// Kept apart from the Windows calls so that the rule is tested on every
// platform.
#pragma once

#include <cstdint>

namespace vorlik {

// The file attribute that marks a reparse point (FILE_ATTRIBUTE_REPARSE_POINT).
inline constexpr std::uint32_t kReparsePointAttribute = 0x400;
// The bit of a reparse tag that marks a name surrogate (IsReparseTagNameSurrogate).
inline constexpr std::uint32_t kNameSurrogateTagBit = 0x20000000;

// True for a directory entry with `attributes` and `reparse_tag` (as
// FindFirstFile reports them; the tag means something only where the
// attributes mark a reparse point) that names another file.
constexpr bool IsLinkToAnotherFile(std::uint32_t attributes, std::uint32_t reparse_tag) {
  return (attributes & kReparsePointAttribute) != 0 && (reparse_tag & kNameSurrogateTagBit) != 0;
}

}  // namespace vorlik
