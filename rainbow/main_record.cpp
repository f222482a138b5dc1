/*
 * Decodes the little-endian fields of a main record at fixed offsets and tells which kinds are
 * passed over. The last field ends at byte 159 and no length is checked, so the caller must supply
 * a whole record.
 */
#include "rainbow/main_record.h"

namespace vorlik {
namespace {

std::uint16_t U16At(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t U32At(const unsigned char* bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(U16At(bytes, offset)) |
         static_cast<std::uint32_t>(U16At(bytes, offset + 2)) << 16;
}

}  // namespace

MainRecord ReadMainRecord(const unsigned char* bytes) {
  MainRecord record;
  record.RecordKind = bytes[0];
  // The clamp keeps the name within bytes 2 to 13, just ahead of the number at 14.
  record.NameLength = bytes[1] > kMaxNameLength ? kMaxNameLength : bytes[1];
  record.NameText = bytes + 2;
  record.Column11Number = U32At(bytes, 14);
  record.ProgsIndex = U16At(bytes, 29);
  record.ProducersIndex = U16At(bytes, 31);
  record.MemoryCode = bytes[116];
  record.YearNumber = U16At(bytes, 143);
  record.ProgtypesIndex = U16At(bytes, 145);
  record.LanguagesIndex = U16At(bytes, 149);
  record.Flags = U32At(bytes, 156);
  return record;
}

bool IsSkippedKind(std::uint8_t record_kind) {
  // The upper three bits are ignored: 0x24 counts as kind 4.
  const unsigned kind = record_kind & 0x1Fu;
  return kind == 4 || kind == 7 || kind == 31;
}

}  // namespace vorlik
