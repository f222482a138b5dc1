// The in-process runner lives in tests/support; this name stays for the
// tests that include it from here.
#pragma once

#include "tests/support/in_process_run.h"
