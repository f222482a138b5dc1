#include "platform/console_window.h"
#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "rainbow/prismcat.h"

namespace {

// What prismcat reads and writes, that nothing is ever truncated, and the
// folder and the drop; the options and exit codes follow it.
constexpr vorlik::ProgramTexts kPrismcatTexts = {
    "prismcat",
    "Usage: prismcat [FOLDER]\n"
    "\n"
    "Converts the ZX-Rainbow catalogue (RAINBOW.CFG or SPECPIC.CFG, the main\n"
    "file and the five tables it names) in the current folder, or in FOLDER,\n"
    "into VORLIK catalogue lines appended to RAINBASE.DAT there, and appends\n"
    "the directories of its directories table to PATHS.INI there as GameDir\n"
    "lines. FOLDER may also be the path of a file in it: dropping RAINBOW.CFG\n"
    "or its folder onto prismcat converts it.\n"
    "\n"
    "It only appends: nothing is ever truncated, and a second run appends the\n"
    "same lines again. Keep a copy of RAINBASE.DAT and PATHS.INI before the\n"
    "first run.\n"};

}  // namespace

int main(int argc, char** argv) {
  vorlik::StartProcess();
  vorlik::HoldWindowWhenStartedAlone();
  vorlik::AnswerProgramArguments(kPrismcatTexts, argc, argv);
  vorlik::RunToEnd(vorlik::RunPrismcat, "PRISMCAT");
}
