/*
 * Turns the configuration's tokens into settings in the table descriptors. The loop carries the
 * current section from one statement to the next: a section head switches it, and an option with
 * its value goes to the table it selects. Record sizes are parsed here without a range check.
 */
#include "rainbow/config_statements.h"

#include <cstring>
#include <string>

#include "catalog/text_column.h"
#include "platform/ascii.h"
#include "platform/program_exit.h"
#include "rainbow/config_token.h"

namespace vorlik {
namespace {

constexpr int kNoSection = -1;

// The index of the table that the section head `token` selects, or kNoSection.
int SectionIndex(const RainbowTable (&tables)[kRainbowTableCount], std::string_view token) {
  std::string_view name = token.substr(1, token.size() - 2);
  for (std::size_t i = 0; i < kRainbowTableCount; ++i) {
    if (EqualsIgnoringAsciiCase(name, tables[i].SectionName)) return static_cast<int>(i);
  }
  return kNoSection;
}

bool IsSectionHead(std::string_view token) {
  // The length test keeps a lone "[" from counting as a head, and SectionIndex relies on it when
  // it cuts off both brackets.
  return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

void SetPath(RainbowTable& table, std::string_view value) {
  if (value.size() > kMaxTablePathLength) {
    Fail(std::string("Read config: Path too long for table [") + table.SectionName + "]\n");
  }
  SetText(table.Path, kMaxTablePathLength, value, kMaxTablePathLength);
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

}  // namespace

std::int16_t ParseRecordSize(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint16_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Wraps modulo 65536: "70000" goes from 7000 to 70000 and is kept as 4464.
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
    int length = ReadConfigToken(file, option, false);
    // The end is tested here and not after the value, so a value that runs up to the end of the
    // file is still applied.
    if (file.AtEnd()) return;
    std::string_view name(option, static_cast<std::size_t>(length));
    if (IsSectionHead(name)) {
      // An unknown name gives kNoSection, which drops the options that follow until a known head
      // comes.
      section = SectionIndex(tables, name);
      continue;
    }
    if (!name.empty() && name.back() == '=') {
      name.remove_suffix(1);
    } else if (ReadConfigToken(file, value, true) == 0) {
      Fail(std::string("Read config: Missing '=' sign in option ") + option);
    }
    length = ReadConfigToken(file, value, false);
    // Tested only after the value is read; otherwise the value would be taken as the next option.
    if (section == kNoSection) continue;
    ApplyOption(tables[section], section == kMainTable, name,
                std::string_view(value, static_cast<std::size_t>(length)));
  }
}

}  // namespace vorlik
