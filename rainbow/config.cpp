#include "rainbow/config.h"

#include <cstring>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/name_lookup.h"
#include "platform/program_exit.h"

namespace vorlik {
namespace {

constexpr unsigned char kDosEndOfFile = 0x1A;
constexpr int kNoSection = -1;
// The section name in brackets fills this width in the listing; the
// longest name, that of the directories table, fills it exactly.
constexpr int kListedSectionWidth = 22;

bool IsWhiteSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Skips white space and comments: the first other character, or kEnd.
int SkipToToken(ConfigStream& file) {
  for (;;) {
    int c = file.Get();
    if (c == ConfigStream::kEnd) return c;
    if (IsWhiteSpace(c)) continue;
    if (c != '#') return c;
    do {
      c = file.Get();
      if (c == ConfigStream::kEnd) return c;
    } while (c != '\n');
  }
}

// Appends `c` to the token of `length` characters.
void Append(char (&buffer)[kConfigTokenCapacity], std::size_t& length, int c) {
  if (length + 1 >= kConfigTokenCapacity) {
    Fail("Read config: Token too long in configuration file\n");
  }
  buffer[length++] = static_cast<char>(c);
  buffer[length] = '\0';
}

// A token's text: its bytes up to the first NUL, if it holds one. A token
// is a section head or carries its '=' by the bytes it ends with, but the
// names compared, the paths measured and the values read are its text, the
// same text that a path is stored as and a message shows.
std::string_view TextOf(std::string_view token) {
  return token.substr(0, TextLength(token.data(), token.size()));
}

// The index of the table that the section head `token` selects, or kNoSection.
int SectionIndex(const RainbowTable (&tables)[kRainbowTableCount], std::string_view token) {
  const std::string_view name = TextOf(token.substr(1, token.size() - 2));
  for (std::size_t i = 0; i < kRainbowTableCount; ++i) {
    if (EqualsIgnoringAsciiCase(name, tables[i].SectionName)) return static_cast<int>(i);
  }
  return kNoSection;
}

bool IsSectionHead(std::string_view token) {
  return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

void SetPath(RainbowTable& table, std::string_view value) {
  if (value.size() > kMaxTablePathLength) {
    FailF("Read config: Path too long for table [%s]\n", table.SectionName);
  }
  SetColumn(table.Path, value);
  table.PathSet = 1;
}

void ApplyOption(RainbowTable& table, bool is_main_file, std::string_view option,
                 std::string_view value) {
  if (is_main_file) {
    if (EqualsIgnoringAsciiCase(option, "<Mainfile-path>")) SetPath(table, value);
    return;
  }
  if (EqualsIgnoringAsciiCase(option, "<Path>")) {
    SetPath(table, value);
  } else if (EqualsIgnoringAsciiCase(option, "<Recordsize>")) {
    table.RecordSize = ParseRecordSize(value);
    table.RecordSizeSet = 1;
  }
}

// RAINBOW.CFG, else SPECPIC.CFG, matched regardless of case; when neither
// opens, the run ends with the system's text for the second attempt.
int OpenConfigFile() {
  int handle = OpenFixedName("RAINBOW.CFG", OpenMode::kReadOnly);
  if (handle < 0) handle = OpenFixedName("SPECPIC.CFG", OpenMode::kReadOnly);
  if (handle < 0) FailSystem("Open ZX-Rainbow configuration file", handle);
  return handle;
}

// The checks of one table, its line in the listing, and its opening.
void CheckAndOpenTable(RainbowTable& table, bool is_main_file) {
  const char* name = table.SectionName;
  if (!table.PathSet) FailF("Read config: Missing filename for table [%s]\n", name);
  if (!table.RecordSizeSet) FailF("Read config: Missing recordsize for table [%s]\n", name);
  const int smallest = static_cast<int>(kMinTableRecordSize);
  const int largest = static_cast<int>(kMaxTableRecordSize);
  if (!is_main_file && (table.RecordSize < smallest || table.RecordSize > largest)) {
    FailF("Read config: Invalid recordsize %d for table [%s] - allowed is %d to %d\n",
          table.RecordSize, name, smallest, largest);
  }
  const int padding = kListedSectionWidth - 2 - static_cast<int>(std::strlen(name));
  PrintF("Table [%s]%*s has filename \"%s\" and recordsize %d\n", name, padding > 0 ? padding : 0,
         "", table.Path, table.RecordSize);
  const int handle = OpenTableFile(table.Path, table.Size);
  if (handle < 0) FailFile("Open table file", table.Path, handle);
  table.Handle = handle;
}

}  // namespace

bool ConfigStream::Have(std::size_t count) {
  while (end_ - begin_ < count && !file_ended_) {
    if (begin_ > 0) {
      std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const long n = Files().Read(handle_, buffer_ + end_, sizeof buffer_ - end_);
    if (n <= 0) {
      file_ended_ = true;
    } else {
      end_ += static_cast<std::size_t>(n);
    }
  }
  return end_ - begin_ >= count;
}

int ConfigStream::Get() {
  if (at_end_) return kEnd;
  if (!Have(1)) {
    at_end_ = true;
    return kEnd;
  }
  if (buffer_[begin_] == '\r' && Have(2) && buffer_[begin_ + 1] == '\n') ++begin_;
  if (buffer_[begin_] == kDosEndOfFile) {
    at_end_ = true;
    return kEnd;
  }
  return buffer_[begin_++];
}

std::size_t ReadConfigToken(ConfigStream& file, char (&buffer)[kConfigTokenCapacity]) {
  buffer[0] = '\0';
  int c = SkipToToken(file);
  if (c == ConfigStream::kEnd) return 0;

  std::size_t length = 0;
  for (;;) {
    while (!IsWhiteSpace(c) && c != '"') {
      Append(buffer, length, c);
      c = file.Get();
      if (c == ConfigStream::kEnd) return length;
    }
    if (c != '"') return length;
    for (;;) {
      c = file.Get();
      if (c == ConfigStream::kEnd) Fail("Read config: Unexpected end of configuration file\n");
      if (c == '\n') Fail("Read config: Unexpected end of line in configuration file\n");
      if (c == '"') break;
      Append(buffer, length, c);
    }
    c = file.Get();
    if (c == ConfigStream::kEnd) return length;
  }
}

bool ReadConfigEquals(ConfigStream& file) {
  return SkipToToken(file) == '=';
}

std::int16_t ParseRecordSize(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

void ReadConfigStatements(ConfigStream& file, RainbowTable (&tables)[kRainbowTableCount]) {
  char option[kConfigTokenCapacity];
  char value[kConfigTokenCapacity];
  int section = kNoSection;
  for (;;) {
    std::string_view name(option, ReadConfigToken(file, option));
    if (file.AtEnd()) return;
    if (IsSectionHead(name)) {
      section = SectionIndex(tables, name);
      continue;
    }
    if (!name.empty() && name.back() == '=') {
      name.remove_suffix(1);
    } else if (!ReadConfigEquals(file)) {
      // The one configuration message without a line break at its end.
      FailF("Read config: Missing '=' sign in option %s", option);
    }
    const std::string_view text(value, ReadConfigToken(file, value));
    if (section == kNoSection) continue;
    ApplyOption(tables[section], section == kMainTable, TextOf(name), TextOf(text));
  }
}

void ReadRainbowConfig(RainbowCatalogue& catalogue) {
  catalogue.ConfigHandle = OpenConfigFile();
  ConfigStream file(catalogue.ConfigHandle);
  RainbowTable(&tables)[kRainbowTableCount] = catalogue.RainbowTables;
  ReadConfigStatements(file, tables);
  Files().Close(catalogue.ConfigHandle);
  catalogue.ConfigHandle = -1;
  for (std::size_t i = 0; i < kRainbowTableCount; ++i) {
    CheckAndOpenTable(tables[i], i == kMainTable);
  }
  Print("\n");
}

}  // namespace vorlik
