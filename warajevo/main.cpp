#include "platform/file_system.h"
#include "platform/program_options.h"
#include "warajevo/dbfcat.h"

int main(int argc, char** argv) {
  vorlik::UseBinaryConsole();
  if (vorlik::AnswerProgramOptions(vorlik::Converter::kDbfcat, argc, argv)) return 0;
  vorlik::RunDbfcat();
}
