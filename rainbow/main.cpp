#include "platform/process.h"
#include "rainbow/prismcat.h"

int main() {
  vorlik::StartProcess();
  vorlik::RunPrismcat();
}
