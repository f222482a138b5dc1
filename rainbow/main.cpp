#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "rainbow/prismcat.h"

int main(int argc, char** argv) {
  vorlik::StartProcess();
  if (vorlik::AnswerProgramOptions(vorlik::Converter::kPrismcat, argc, argv)) return 0;
  vorlik::RunToEnd(vorlik::RunPrismcat, "PRISMCAT");
}
