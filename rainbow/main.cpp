#include "platform/file_system.h"
#include "rainbow/prismcat.h"

int main() {
  vorlik::UseBinaryConsole();
  vorlik::RunPrismcat();
}
