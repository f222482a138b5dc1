#include "platform/reparse_point.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vorlik {
namespace {

// Tags as NTFS writes them; the attributes as a directory listing gives them.
constexpr std::uint32_t kReparse = 0x400;
constexpr std::uint32_t kArchive = 0x20;

TEST(ReparsePoint, OnlyLinksAndJunctionsAreRefused) {
  struct Case {
    const char* what;
    std::uint32_t attributes;
    std::uint32_t tag;
    bool refused;
  };
  const Case cases[] = {
      {"symbolic link", kReparse | kArchive, 0xA000000C, true},
      {"junction", kReparse, 0xA0000003, true},
      {"WSL symbolic link", kReparse, 0xA000001D, true},
      {"cloud placeholder", kReparse | kArchive, 0x9000601A, false},
      {"deduplicated file", kReparse | kArchive, 0x80000013, false},
      {"app execution alias", kReparse, 0x8000001B, false},
      // The tag field is left over from elsewhere where no reparse point is marked.
      {"ordinary file, stray tag", kArchive, 0xA000000C, false},
      {"ordinary file", kArchive, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsLinkToAnotherFile(c.attributes, c.tag), c.refused);
  }
}

}  // namespace
}  // namespace vorlik
