// The command that starts the emulator: "z80.exe " followed by our tail.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlik {

// Room for 260 characters including the terminating zero, the longest
// command that WinExec is handed.
inline constexpr std::size_t kCommandBufferSize = 260;
// The program that is started, with the blank that separates it from the tail.
inline constexpr std::string_view kEmulatorCommand = "z80.exe ";
// The longest tail that fits: 260 - 1 - 8 = 251 characters.
inline constexpr std::size_t kMaxTailLength = kCommandBufferSize - 1 - kEmulatorCommand.size();

struct CommandBuffer {
  char text[kCommandBufferSize];
};

// Fills `buffer` with "z80.exe " and `tail`, zero-terminated. A tail longer
// than kMaxTailLength does not fit: the buffer is then left as an empty text
// and the result is false, so that no cut-off command is ever started.
bool BuildCommand(std::string_view tail, CommandBuffer& buffer);

}  // namespace vorlik
