#include "platform/console_window.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "rainbow/prismcat.h"

int main(int argc, char** argv) {
  vorlik::StartProcess();
  vorlik::HoldWindowWhenStartedAlone();
  vorlik::AnswerProgramArguments(vorlik::Converter::kPrismcat, argc, argv);
  vorlik::RunToEnd(vorlik::RunPrismcat, "PRISMCAT");
}
