// The checks of the user's files live in tests/support; this name stays for
// the tests that include it from here.
#pragma once

#include "tests/support/catalogue_checks.h"
