/*
 * Cuts the text out of a table record as a view into the caller's bytes, valid only while that
 * buffer keeps them.
 */
#include "rainbow/table_record.h"

namespace vorlik {
namespace {

constexpr std::size_t kTextLengthOffset = 2;
constexpr std::size_t kTextOffset = 3;

}  // namespace

std::string_view TableRecordText(const unsigned char* record, std::size_t record_size,
                                 std::size_t max_length) {
  std::size_t length = record[kTextLengthOffset];
  if (length > max_length) length = max_length;
  // Below 3, `record_size` would wrap this unsigned subtraction and lift the bound.
  if (length > record_size - kTextOffset) length = record_size - kTextOffset;
  return std::string_view(reinterpret_cast<const char*>(record + kTextOffset), length);
}

}  // namespace vorlik
