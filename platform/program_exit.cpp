#include "platform/program_exit.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace vorlik {
namespace {

CloseAllFunction g_close_all = nullptr;
ExitFunction g_exit = nullptr;

}  // namespace

void SetCloseAll(CloseAllFunction close_all) {
  g_close_all = close_all;
}

void SetExitFunction(ExitFunction exit_function) {
  g_exit = exit_function;
}

void EndProgram(int exit_code) {
  if (g_stop_signal != 0) EndBySignal(g_stop_signal);
  FlushOutput();
  if (g_exit != nullptr) g_exit(exit_code);
  std::exit(exit_code);
}

void EndBySignal(int signal) {
  if (g_close_all != nullptr) g_close_all();
  FlushOutput();
  if (g_exit != nullptr) g_exit(128 + signal);
  RaiseWithDefaultAction(signal);
  std::_Exit(128 + signal);
}

void Fail(std::string_view message) {
  PrintError(message);
  if (g_close_all != nullptr) g_close_all();
  EndProgram(1);
}

void FailF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  Fail(message);
}

void FailSystem(std::string_view action, int negative_errno) {
  std::string message(action);
  message += ": ";
  message += ErrorText(negative_errno);
  message += '\n';
  Fail(message);
}

void FailFile(std::string_view action, std::string_view path, int negative_errno) {
  std::string action_on_file(action);
  action_on_file += ' ';
  action_on_file += path;
  FailSystem(action_on_file, negative_errno);
}

}  // namespace vorlik
