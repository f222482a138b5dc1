#include "platform/file_system.h"
#include "warajevo/dbfcat.h"

int main() {
  vorlik::UseBinaryConsole();
  vorlik::RunDbfcat();
}
