#include "platform/program_options.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#ifndef VORLIK_VERSION
#error "VORLIK_VERSION must name the package version (set by the build)"
#endif

namespace vorlik {
namespace {

// What follows the version line: who holds the copyright, the licence and
// the absence of any warranty, as LICENSE has them.
constexpr char kVersionNotice[] =
    "Copyright (c) 2026 VORLIK tools developers\n"
    "License: MIT <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// What follows a converter's own text in --help, kept to one screen in
// all: the options answered here, the exit codes, and where the full list of
// messages is (then "man <name>" and the text file beside the program).
constexpr char kOptionsText[] =
    "\n"
    "  --help, -h, /?   print this text\n"
    "  --version        print the version\n"
    "\n"
    "Exit code 0: converted; 1: a failure, reported on standard error;\n"
    "2: an argument refused: a second one, an empty one, or one that begins\n"
    "with - (on Windows also /) and is not an option above.\n"
    "\n";

#ifdef _WIN32

// `text` in UTF-8, or "" where it cannot be turned into it.
std::string Utf8Of(const wchar_t* text) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length - 1));
  return utf8;
}

// Argument `index` in UTF-8, from the wide command line, so that a folder
// outside the ANSI code page reaches the file system unchanged. The
// C runtime's ANSI arguments are split by the same rules; should the counts
// differ all the same, the ANSI argument is taken as it is.
std::string FolderArgument(int argc, const char* const* argv, int index) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::string utf8;
  if (wide != nullptr && count == argc) utf8 = Utf8Of(wide[index]);
  if (wide != nullptr) ::LocalFree(wide);
  if (!utf8.empty()) return utf8;
  // The ANSI text, turned into UTF-8 by way of the wide characters.
  const int wide_length = ::MultiByteToWideChar(CP_ACP, 0, argv[index], -1, nullptr, 0);
  if (wide_length <= 0) return argv[index];
  std::wstring text(static_cast<std::size_t>(wide_length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, argv[index], -1, text.data(), wide_length);
  utf8 = Utf8Of(text.c_str());
  return utf8.empty() ? std::string(argv[index]) : utf8;
}

#else

std::string FolderArgument(int /*argc*/, const char* const* argv, int index) {
  return argv[index];
}

#endif

}  // namespace

ArgumentsRead ReadArguments(int argc, const char* const* argv, PathRules rules) {
  if (argc < 2 || argv[1] == nullptr) return {};
  if (argc > 2) return {ArgumentsAsk::kUnrecognized, 2};
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h" || argument == "/?") return {ArgumentsAsk::kHelp, 0};
  if (argument == "--version") return {ArgumentsAsk::kVersion, 0};
  // An option misspelt, or a Windows-style one, must never pass as a
  // folder: a folder that begins with "-" is still reached as "./-name".
  if (argument.empty() || argument[0] == '-' ||
      (rules == PathRules::kWindows && argument[0] == '/')) {
    return {ArgumentsAsk::kUnrecognized, 1};
  }
  return {ArgumentsAsk::kRunInFolder, 1};
}

void AnswerProgramArguments(const ProgramTexts& texts, int argc, const char* const* argv) {
  // The argument is read as the folder it would name: on Windows from the
  // wide command line, as the ANSI one spells a character outside its code
  // page by the nearest it has, and a folder whose name begins with a minus
  // sign (U+2212) or a fullwidth solidus would come as "-..." or "/...", an
  // option. Ahead of the run: a lack of memory for it is a failure of the
  // program like any other.
  std::string folder;
  const bool one = argc == 2 && argv[1] != nullptr;
  if (one) {
    const int error = NoMemoryAsErrno([&] { folder = FolderArgument(argc, argv, 1); });
    if (error != 0) FailSystem(texts.Name, error);
  }
  const char* const as_named[] = {argv[0], folder.c_str()};
  const ArgumentsRead read = ReadArguments(argc, one ? as_named : argv, kNativePathRules);
  switch (read.Ask) {
    case ArgumentsAsk::kRunHere:
      return;
    case ArgumentsAsk::kRunInFolder:
      EnterRunFolder(std::move(folder), argv[read.Index]);
      return;
    case ArgumentsAsk::kHelp:
      Print(texts.Usage);
      Print(kOptionsText);
      PrintF("Every message and what to do about it: man %s\n(Windows: %s.txt beside %s.exe).\n",
             texts.Name, texts.Name, texts.Name);
      EndProgram(0);
    case ArgumentsAsk::kVersion:
      PrintF("%s (VORLIK tools) %s\n", texts.Name, VORLIK_VERSION);
      Print(kVersionNotice);
      EndProgram(0);
    case ArgumentsAsk::kUnrecognized: {
      // Built whole, so that an argument of any length is shown whole and
      // the two lines reach standard error with one write.
      std::string refusal;
      const int error = NoMemoryAsErrno([&] {
        refusal = std::string(texts.Name) + ": unrecognized argument '" + argv[read.Index] +
                  "'\nTry '" + texts.Name + " --help' for more information.\n";
      });
      if (error != 0) FailSystem(texts.Name, error);
      PrintError(refusal);
      EndProgram(2);
    }
  }
}

}  // namespace vorlik
