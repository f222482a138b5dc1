/*
 * Cuts the configuration into tokens by pulling characters one at a time from ConfigStream.
 * Nothing is ever put back, so the white space that ends a token is consumed with it. Append keeps
 * the buffer terminated after each character, which lets ReadConfigToken return wherever the file
 * ends.
 */
#include "rainbow/config_token.h"

#include "platform/program_exit.h"

namespace vorlik {
namespace {

bool IsWhiteSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Appends `c` to the token of `length` characters.
void Append(char* buffer, int& length, int c) {
  // One place is kept for the terminator: 127 characters fit and the 128th ends the run.
  if (static_cast<std::size_t>(length) + 1 >= kConfigTokenCapacity) {
    Fail("Read config: Token too long in configuration file\n");
  }
  buffer[length++] = static_cast<char>(c);
  buffer[length] = '\0';
}

}  // namespace

int ReadConfigToken(ConfigStream& file, char* buffer, bool expectEquals) {
  buffer[0] = '\0';

  int c;
  for (;;) {
    c = file.Get();
    if (c == ConfigStream::kEnd) return 0;
    if (IsWhiteSpace(c)) continue;
    if (c != '#') break;
    do {
      c = file.Get();
      if (c == ConfigStream::kEnd) return 0;
    } while (c != '\n');
  }

  if (expectEquals) return c == '=' ? 1 : 0;

  int length = 0;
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
    // The character after a closing quote decides whether the token goes on: ab"c d"e gives the
    // single token abc de.
    c = file.Get();
    if (c == ConfigStream::kEnd) return length;
  }
}

}  // namespace vorlik
