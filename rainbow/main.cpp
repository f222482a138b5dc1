#include "rainbow/prismcat.h"

int main() {
  vorlik::RunPrismcat();
}
