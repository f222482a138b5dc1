/*
 * Builds the emulator's command in the caller's buffer, checking the length before copying.
 */
#include "launcher/command_buffer.h"

#include <cstring>

namespace vorlik {

bool BuildCommand(std::string_view tail, CommandBuffer& buffer) {
  buffer.text[0] = '\0';
  if (tail.size() > kMaxTailLength) return false;
  char* out = buffer.text;
  std::memcpy(out, kEmulatorCommand.data(), kEmulatorCommand.size());
  out += kEmulatorCommand.size();
  // An empty view may hold a null pointer, which memcpy must not get.
  if (!tail.empty()) std::memcpy(out, tail.data(), tail.size());
  out[tail.size()] = '\0';
  return true;
}

}  // namespace vorlik
