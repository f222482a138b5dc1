#include "warajevo/dbfcat.h"

int main() {
  vorlik::RunDbfcat();
}
