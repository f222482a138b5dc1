#include "launcher/z80_start.h"

#include "launcher/command_buffer.h"
#include "launcher/command_tail.h"

namespace vorlik {
namespace {

// The one command buffer of the run.
CommandBuffer g_command;

}  // namespace

int RunZ80Start(std::string_view own_command_line, StartProgramFunction start_program) {
  if (!BuildCommand(CommandTail(own_command_line), g_command)) return 1;
  return start_program(g_command.text) == 0 ? 0 : 1;
}

}  // namespace vorlik
