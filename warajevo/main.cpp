#include "platform/process.h"
#include "warajevo/dbfcat.h"

int main() {
  vorlik::StartProcess();
  vorlik::RunDbfcat();
}
