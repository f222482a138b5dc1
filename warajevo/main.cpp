#include "platform/console_window.h"
#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "warajevo/dbfcat.h"

namespace {

// What dbfcat reads and writes, that nothing is ever truncated, and the
// folder and the drop; the options and exit codes follow it.
constexpr vorlik::ProgramTexts kDbfcatTexts = {
    "dbfcat",
    "Usage: dbfcat [FOLDER]\n"
    "\n"
    "Converts the Warajevo catalogue (SOFTWARE.DBF and ADDITION.DBF) in the\n"
    "current folder, or in FOLDER, into VORLIK catalogue lines appended to\n"
    "WARABASE.DAT there, and appends the directories of its programs to\n"
    "PATHS.INI there as GameDir lines. FOLDER may also be the path of a file\n"
    "in it: dropping SOFTWARE.DBF or its folder onto dbfcat converts it.\n"
    "\n"
    "It only appends: nothing is ever truncated, and a second run appends the\n"
    "same lines again. Keep a copy of WARABASE.DAT and PATHS.INI before the\n"
    "first run.\n"};

}  // namespace

int main(int argc, char** argv) {
  vorlik::StartProcess();
  vorlik::HoldWindowWhenStartedAlone();
  vorlik::AnswerProgramArguments(kDbfcatTexts, argc, argv);
  vorlik::RunToEnd(vorlik::RunDbfcat, "DBFCAT");
}
