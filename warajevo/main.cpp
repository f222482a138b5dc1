#include "platform/console_window.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "warajevo/dbfcat.h"

int main(int argc, char** argv) {
  vorlik::StartProcess();
  vorlik::HoldWindowWhenStartedAlone();
  vorlik::AnswerProgramArguments(vorlik::Converter::kDbfcat, argc, argv);
  vorlik::RunToEnd(vorlik::RunDbfcat, "DBFCAT");
}
