#include "platform/program_options.h"

#include <string_view>

#include "platform/console.h"

#ifndef VORLIK_VERSION
#error "VORLIK_VERSION must name the package version (set by the build)"
#endif

namespace vorlik {
namespace {

struct ConverterText {
  const char* Name;
  const char* Usage;
};

// One screen at most each: what is read and written in the current folder,
// that nothing is ever truncated, and where the full list of messages is.
constexpr ConverterText kDbfcatText = {
    "dbfcat",
    "Usage: dbfcat\n"
    "\n"
    "Converts the Warajevo catalogue in the current folder (SOFTWARE.DBF and\n"
    "ADDITION.DBF) into VORLIK catalogue lines appended to WARABASE.DAT, and\n"
    "appends the directories of its programs to PATHS.INI as GameDir lines.\n"
    "\n"
    "It only appends: nothing is ever truncated, and a second run appends the\n"
    "same lines again. Keep a copy of WARABASE.DAT and PATHS.INI before the\n"
    "first run. A failure is reported on standard error with exit code 1.\n"
    "\n"
    "dbfcat takes no arguments; it ignores any it is given, except one alone:\n"
    "  --help, -h, /?   print this text\n"
    "  --version        print the version\n"
    "\n"
    "Every message and what to do about it: man dbfcat\n"
    "(Windows: dbfcat.txt beside dbfcat.exe).\n"};

constexpr ConverterText kPrismcatText = {
    "prismcat",
    "Usage: prismcat\n"
    "\n"
    "Converts the ZX-Rainbow catalogue in the current folder (RAINBOW.CFG or\n"
    "SPECPIC.CFG, the main file and the five tables it names) into VORLIK\n"
    "catalogue lines appended to RAINBASE.DAT, and appends the directories\n"
    "of its directories table to PATHS.INI as GameDir lines.\n"
    "\n"
    "It only appends: nothing is ever truncated, and a second run appends the\n"
    "same lines again. Keep a copy of RAINBASE.DAT and PATHS.INI before the\n"
    "first run. A failure is reported on standard error with exit code 1.\n"
    "\n"
    "prismcat takes no arguments; it ignores any it is given, except one alone:\n"
    "  --help, -h, /?   print this text\n"
    "  --version        print the version\n"
    "\n"
    "Every message and what to do about it: man prismcat\n"
    "(Windows: prismcat.txt beside prismcat.exe).\n"};

}  // namespace

bool AnswerProgramOptions(Converter converter, int argc, const char* const* argv) {
  if (argc != 2 || argv[1] == nullptr) return false;
  const ConverterText& text = converter == Converter::kDbfcat ? kDbfcatText : kPrismcatText;
  const std::string_view option = argv[1];
  if (option == "--version") {
    PrintF("%s (VORLIK tools) %s\n", text.Name, VORLIK_VERSION);
  } else if (option == "--help" || option == "-h" || option == "/?") {
    Print(text.Usage);
  } else {
    return false;
  }
  FlushOutput();
  return true;
}

}  // namespace vorlik
