#include "platform/file_system.h"
#include "platform/program_options.h"
#include "rainbow/prismcat.h"

int main(int argc, char** argv) {
  vorlik::UseBinaryConsole();
  if (vorlik::AnswerProgramOptions(vorlik::Converter::kPrismcat, argc, argv)) return 0;
  vorlik::RunPrismcat();
}
